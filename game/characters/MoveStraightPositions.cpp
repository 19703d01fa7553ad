/*
 * Walks the character round a closed loop of points by interpolating from the point behind it to
 * the point ahead. OnCreate checks the whole list once, OnFirstFrame starts at m_startIndex, and
 * OnUpdate runs the leg clock and calls UpdateNextPosition when a leg's time is up. Later steps
 * divide by a point's time and depend on that check through m_isValid.
 */
#include "game/characters/MoveStraightPositions.h"

#include <string>

#include "engine/core/Clock.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Match.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector3;

void MoveStraightPositions::OnCreate() {
    // A scene error is reported once, here (while the stage loads), and the behaviour stays idle.
    const int count = static_cast<int>(m_dataList.size());
    if (count == 0) {
        ReportSceneError("MoveStraightPositions.m_dataList", "is empty");
        m_isValid = false;
        return;
    }
    if (m_startIndex < 0 || m_startIndex >= count) {
        ReportSceneError("MoveStraightPositions.m_startIndex",
                         "is outside the point list (found " + std::to_string(m_startIndex) + ", " +
                             std::to_string(count) + " points)");
        m_isValid = false;
        return;
    }
    // Stops at the first bad entry, so one error is reported even when several entries are wrong.
    for (int i = 0; i < count; ++i) {
        const PositionData& d = m_dataList[static_cast<size_t>(i)];
        std::string field = "MoveStraightPositions.m_dataList[" + std::to_string(i) + "]";
        if (!d.tf) {
            ReportSceneError(field + ".tf", "is not set");
            m_isValid = false;
            return;
        }
        if (d.time <= 0.0f) {
            ReportSceneError(field + ".time", "must be greater than 0 (found " + std::to_string(d.time) + ")");
            m_isValid = false;
            return;
        }
    }
}

void MoveStraightPositions::OnFirstFrame() {
    if (!m_isValid) return;
    m_chara = GetComponent<CharacterBase>();
    if (!m_chara) return;
    m_currIndex = m_startIndex;
    UpdateNextPosition();
}

bool MoveStraightPositions::IsWorking() const {
    if (!m_isValid || !m_chara || m_chara->isDeath()) return false;
    const Match* gm = Match::Current();
    return gm && gm->isPlayingGame() && !gm->isGameOver();
}

void MoveStraightPositions::OnUpdate() {
    if (!IsWorking() || !m_prevData.tf || !m_nextData.tf) return;
    // The time stored with a point belongs to the leg that arrives there: with times 1, 2 and 3
    // and start index 0, the legs last 2, 3 and 1 seconds.
    const float legTime = m_nextData.time;
    if (m_elapsedTime < legTime) {
        // Both points are read afresh every frame, so a leg follows points that move during play.
        Vector3 p = Vector3::Lerp(m_prevData.tf->position(), m_nextData.tf->position(), m_elapsedTime / legTime);
        m_chara->transform()->SetPosition(p);
        m_elapsedTime += engine::Time::FrameTime();
    } else {
        UpdateNextPosition();
        m_elapsedTime = 0.0f;
    }
}

void MoveStraightPositions::UpdateNextPosition() {
    const int count = static_cast<int>(m_dataList.size());
    if (count == 0 || m_currIndex < 0 || m_currIndex >= count || !m_chara) return;
    // The list wraps round: of three points, index 2 is followed by 3 - 3 = 0. With a single point
    // both ends are the same and the character stays on it.
    int next = m_currIndex + 1;
    if (next >= count) next -= count;
    m_prevData = m_dataList[static_cast<size_t>(m_currIndex)];
    m_nextData = m_dataList[static_cast<size_t>(next)];
    engine::Transform* tf = m_chara->transform();
    if (m_prevData.tf) tf->SetPosition(m_prevData.tf->position());
    if (m_isLookAt && m_nextData.tf) {
        Vector3 look = m_nextData.tf->position();
        // A point at the character's own position gives no direction to face, so the old heading
        // is kept.
        if (Vector3::Distance(look, tf->position()) > engine::EPSILON) tf->LookAt(look);
    }
    m_currIndex = next;
}

// Checks the index and the points itself because it does not consult m_isValid. It leaves
// m_currIndex and the leg clock alone, so it does not change where the loop stands.
void MoveStraightPositions::ApplyPosition() {
    const int count = static_cast<int>(m_dataList.size());
    if (m_startIndex < 0 || m_startIndex >= count) return;
    const PositionData& start = m_dataList[static_cast<size_t>(m_startIndex)];
    if (!start.tf) return;
    transform()->SetPosition(start.tf->position());
    if (!m_isLookAt) return;
    // The range check above guarantees at least one point, so the modulo is defined; starting on
    // the last point means facing the first.
    const PositionData& following = m_dataList[static_cast<size_t>((m_startIndex + 1) % count)];
    if (following.tf && Vector3::Distance(following.tf->position(), transform()->position()) > engine::EPSILON)
        transform()->LookAt(following.tf->position());
}

void MoveStraightPositions::Reflect(engine::TypeBuilder<MoveStraightPositions>& t) {
    t.Field("m_startIndex", &MoveStraightPositions::m_startIndex)
        .Field("m_isLookAt", &MoveStraightPositions::m_isLookAt)
        .Field("m_animState", &MoveStraightPositions::m_animState)
        .Field("m_dataList", &MoveStraightPositions::m_dataList);
}

void MoveStraightPositions::PositionData::Reflect(engine::StructBuilder<PositionData>& b) {
    b.Field("tf", &PositionData::tf).Field("time", &PositionData::time);
}
