#pragma once

#include "Classes/level/ResultPopup.h"

// The level-failed screen over the floor: the same result panel as a win, with the goal's
// failure message. It pays nothing and records nothing; its two buttons go back to the level
// map, plainly or to play the level again.
class FailPopup : public ResultPopup {
public:
    static FailPopup* create();
    bool init() override;

    void Create_PlayArea();

    engine::Sprite* levelButton() const { return LevelButton; }

protected:
    void onTouchesBegan(const engine::Touch& touch) override;

private:
    engine::Sprite* LevelButton = nullptr;
};
