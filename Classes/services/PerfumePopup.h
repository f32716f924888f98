#pragma once

#include <array>

#include "Classes/services/ServicePopup.h"
#include "engine/base/Color.h"

// The perfume service: a panel shows three wanted chemicals out of eight; each one dragged onto
// the bottle is poured and fills the next of three layers in its colour, and the layers mix as
// they fill. The third pour wins. After each pour the popup is busy for 1.2 s.
class PerfumePopup : public ServicePopup {
public:
    static constexpr int Chemicals = 8;
    static constexpr int Wanted = 3;
    // A wanted chemical once it has been poured.
    static constexpr int Poured = 100;
    // Where a dragged chemical pours: its box has to touch this rectangle.
    static constexpr engine::Rect PourArea{677, 350, 200, 150};

    PerfumePopup();
    static PerfumePopup* create();

    void viewComplete() override;

    engine::Sprite* chemical(int index) const { return chemicals_[index]; }
    engine::Point home(int index) const { return homes_[index]; }
    engine::Sprite* panelPicture(int index) const { return panel_[index]; }
    engine::ProgressTimer* layer(int index) const { return layers_[index]; }
    engine::Sprite* bottle() const { return bottle_; }
    int wanted(int index) const { return wanted_[index]; }
    int pourCount() const { return pourCount_; }
    bool isDragging() const { return dragging_; }
    // Busy for a while after each pour: touches that begin then are ignored.
    bool isBusy() const;
    static engine::Color3B chemicalColour(int number);

protected:
    void buildGame() override;
    void onTouchesBegan(const engine::Touch& touch) override;
    void onTouchesMoved(const engine::Touch& touch) override;
    void onTouchesEnded(const engine::Touch& touch) override;

private:
    void pour();
    void mixLayers(int filled);
    void ToolTouchEnd();

    std::array<int, Wanted> wanted_{};
    std::array<engine::Sprite*, Chemicals> chemicals_{};
    std::array<engine::Point, Chemicals> homes_{};
    std::array<engine::Sprite*, Wanted> panel_{};
    std::array<engine::ProgressTimer*, Wanted> layers_{};
    engine::Sprite* bottle_ = nullptr;
    int picked_ = 0;
    bool dragging_ = false;
    int pourCount_ = 0;
};
