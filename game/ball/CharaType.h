// CharaType: which side a character plays on.
#pragma once

enum class CharaType : int { None = -1, Player = 0, Enemy = 1, Num = 2 };
