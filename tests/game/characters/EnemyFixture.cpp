/*
 * Sets the playing state before the optional game start, never after it.
 */
#include "tests/game/characters/EnemyFixture.h"

namespace strike::test {

void EnemyFixture::StartPlaying(bool start) {
    m_game->SetPlayingGame();
    if (start) m_game->GameStart();
}

}  // namespace strike::test
