// EventLog: the app's record of moments worth knowing from outside (stage set up, play started,
// pass received, goal, game over, analytics reports), as one JSON object per event. Sinks (the
// app's --events file, tests) receive every event; with no sink an event costs one check.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

namespace engine::EventLog {

using Sink = std::function<void(const nlohmann::json&)>;

/// True when someone listens; build the event only then.
bool enabled();
/// Sends an event {"event": kind, ...fields} to every sink.
void Emit(const char* kind, nlohmann::json fields = nlohmann::json::object());
int AddSink(Sink sink);
void RemoveSink(int id);

}  // namespace engine::EventLog
