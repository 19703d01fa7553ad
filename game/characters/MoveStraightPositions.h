// MoveStraightPositions: a defender behaviour that loops through a list of points, each leg taking
// the time of the point it ends at, while the game is playing and not over.
//
// An empty list, a start index outside it, or a leg time of 0 or less is a scene error: the
// behaviour logs it once at creation and then does nothing.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"
#include "game/characters/ActionBase.h"
#include "game/characters/AnimState.h"

class CharacterBase;

class MoveStraightPositions : public ActionBase {
public:
    struct PositionData {
        engine::Ref<engine::Transform> tf;  ///< the point
        float time = 1.0f;                  ///< seconds of the leg that ends at this point
        static void Reflect(engine::StructBuilder<PositionData>& b);
    };

    // Settings (scene file).
    int m_startIndex = 0;
    bool m_isLookAt = false;
    AnimState m_animState = AnimState::None;  ///< carried, never applied
    std::vector<PositionData> m_dataList;

    bool isValid() const { return m_isValid; }
    /// Places the character on the start point and, with m_isLookAt, faces the following point
    /// (a placement helper; not used during play).
    void ApplyPosition();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

    static void Reflect(engine::TypeBuilder<MoveStraightPositions>& t);

private:
    // Run state.
    PositionData m_prevData;
    PositionData m_nextData;
    float m_elapsedTime = 0.0f;
    int m_currIndex = 0;
    engine::Ref<CharacterBase> m_chara;

    void UpdateNextPosition();
    bool IsWorking() const;

    bool m_isValid = true;
};
