/*
 * Declares the achievements popup, which keeps its data in parallel arrays and its widgets in
 * Rows, all indexed by the same row number with row 0 at the bottom of the list. The data arrays
 * are filled first, the rows are built from them, and later refreshes rewrite the widgets. The
 * accessors give other code direct access to the widgets of one row.
 */
#pragma once

#include <array>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Widgets.h"

namespace engine {
class KeyListener;
class Label;
class Node;
class ProgressTimer;
class Sprite;
class Touch;
class TouchListener;
}  // namespace engine

// The 25 long-term goals in a scrolling list, each claimable once for diamonds. While attached,
// even closed and hidden, it keeps the achievements mark of the screen below up to date.
class AchievmentPopup : public engine::Layer {
public:
    // Sizes both the goal table and the row arrays, so it has to change together with the table.
    static constexpr int RowCount = 25;

    static engine::Scene* createScene();
    static AchievmentPopup* create();
    bool init() override;
    void update(float dt) override;

    // Loads the table and the current counts into the arrays; call it before createPlayArea or
    // UpdateProgress.
    void getAchievmentData();
    void createPlayArea();
    void EntryEffect();
    void UpdateProgress();
    void ExitEffect();
    // The first row that can be claimed, or -1; also sets the mark of the screen below.
    int isAchievmentUnlocked();
    void AchivHolderPressed(engine::Button* button, engine::Button::TouchEvent event);
    void EnabledKeyBack();

    bool onTouchesBegan(const engine::Touch& touch);
    void onTouchesMoved(const engine::Touch& touch);
    void onTouchesEnded(const engine::Touch& touch);

    bool isShowing() const;
    engine::Node* content() const { return Content; }
    engine::Sprite* closeButton() const { return CloseButton; }
    engine::ScrollView* list() const { return List; }
    // This and the other row accessors don't check their argument: row has to be from 0 to
    // RowCount - 1.
    engine::Button* rewardButton(int row) const { return Rows[index(row)].reward; }
    engine::Label* rewardLabel(int row) const { return Rows[index(row)].rewardLabel; }
    engine::Label* titleLabel(int row) const { return Rows[index(row)].title; }
    engine::Label* coinFigure(int row) const { return Rows[index(row)].coinFigure; }
    engine::Label* percentLabel(int row) const { return Rows[index(row)].percent; }
    engine::ProgressTimer* progressBar(int row) const { return Rows[index(row)].bar; }
    int diamondReward(int row) const { return Diamonds[index(row)]; }

private:
    // The pointers stay null until CreateRow has run for the row.
    struct Row {
        engine::Button* holder = nullptr;
        engine::Label* title = nullptr;
        engine::Label* description = nullptr;
        engine::Button* back = nullptr;
        engine::Button* reward = nullptr;
        engine::Label* rewardLabel = nullptr;
        engine::Label* coinFigure = nullptr;
        engine::ProgressTimer* bar = nullptr;
        engine::Label* percent = nullptr;
    };
    // Converts without checking: a negative row would become a huge index.
    static std::size_t index(int row) { return static_cast<std::size_t>(row); }
    bool IsComplete(int row) const { return Progress[index(row)] >= Targets[index(row)]; }
    void CreateRow(int row);
    void Close();

    // The field has the same name as its type, so the type is written with its namespace.
    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Point TouchLocation;
    engine::Node* Content = nullptr;
    engine::Sprite* Panel = nullptr;
    engine::Sprite* CloseButton = nullptr;
    engine::ScrollView* List = nullptr;
    engine::Sprite* Backdrop = nullptr;
    std::array<Row, RowCount> Rows{};
    std::array<std::string, RowCount> Descriptions{};
    std::array<std::string, RowCount> Titles{};
    std::array<int, RowCount> Coins{};
    std::array<int, RowCount> Diamonds{};
    std::array<int, RowCount> Targets{};
    // Capped at the target, so a complete row holds exactly its target.
    std::array<int, RowCount> Progress{};
};
