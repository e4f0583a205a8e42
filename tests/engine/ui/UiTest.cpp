#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Ui.h"
#include "support/HeadlessRunner.h"

namespace engine {
namespace {

class UiTest : public ::testing::Test {
protected:
    UiTest() : ui(engine.module<Ui>()), run(engine) { ui.SetScreenSize(960, 540); }  // half the canvas

    template <typename T>
    T& Add(const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject& o = engine.scene().CreateObject(name, parent);
        T* w = o.AddComponent<T>();
        w->anchor = anchor;
        w->position = position;
        w->size = size;
        return *w;
    }
    // A finger going down and up at canvas points (the screen is half the canvas size).
    void Tap(glm::vec2 canvas, long id = 1) {
        engine.input().PointerDown(id, canvas * 0.5f);
        run.Frames(1);
        engine.input().PointerUp(id, canvas * 0.5f);
        run.Frames(1);
    }

    Engine engine;
    Ui& ui;
    testsupport::HeadlessRunner run;
};

TEST_F(UiTest, RectanglesHangFromAnchorsOfTheirParents) {
    auto& panel = Add<Image>("Panel", {1, 1}, {-20, -20}, {400, 200});
    panel.pivot = {1, 1};  // bottom-right corner, 20 units in from the canvas corner
    auto& child = Add<Image>("Child", {0.5f, 0}, {0, 10}, {100, 50}, &panel.gameObject());
    child.pivot = {0.5f, 0};
    auto& fill = Add<Image>("Fill", {0, 0}, {0, 0}, {1, 1}, &panel.gameObject());
    fill.stretch = true;
    struct Case {
        const Widget* widget;
        Rect expected;
    };
    const Case cases[] = {
        {&panel, {1500, 860, 400, 200}},
        {&child, {1650, 870, 100, 50}},
        {&fill, {1500, 860, 400, 200}},
    };
    for (const Case& c : cases) {
        const Rect r = c.widget->CanvasRect();
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.w, c.expected.w);
        EXPECT_FLOAT_EQ(r.h, c.expected.h);
    }
    // The object's scale grows the rectangle about its pivot, as a pulsing button does.
    panel.transform().SetLocalScale({1.5f, 0.5f, 1});
    const Rect r = panel.CanvasRect();
    EXPECT_FLOAT_EQ(r.x + r.w, 1900.0f);
    EXPECT_FLOAT_EQ(r.w, 600.0f);
    EXPECT_FLOAT_EQ(r.h, 100.0f);
    // A wider window widens the canvas; its height stays 1080.
    ui.SetScreenSize(2400, 1080);
    EXPECT_FLOAT_EQ(ui.CanvasBounds().w, 2400.0f);
    EXPECT_FLOAT_EQ(panel.CanvasRect().x + panel.CanvasRect().w, 2380.0f);
}

TEST_F(UiTest, PointerPressesTheTopmostUsableButton) {
    int under = 0, over = 0;
    auto& back = Add<Button>("Back", {0.5f, 0.5f}, {0, 0}, {300, 300});
    back.onClick.push_back([&] { ++under; });
    auto& front = Add<Button>("Front", {0.5f, 0.5f}, {0, 0}, {100, 100});
    front.onClick.push_back([&] { ++over; });
    Add<Image>("Label", {0.5f, 0.5f}, {0, 0}, {100, 100});  // not a raycast target: lets touches through

    EXPECT_EQ(ui.HitTest({960, 540}), &front);
    Tap({960, 540});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap({960 + 120, 540});  // outside the front button, inside the back one
    EXPECT_EQ(under, 1);

    // Held down, the button reads pressed; released away from it, no click.
    engine.input().PointerDown(2, glm::vec2(960, 540) * 0.5f);
    run.Frames(1);
    EXPECT_TRUE(front.pressed());
    engine.input().PointerMove(2, glm::vec2(100, 100) * 0.5f);
    engine.input().PointerUp(2, glm::vec2(100, 100) * 0.5f);
    run.Frames(1);
    EXPECT_FALSE(front.pressed());
    EXPECT_EQ(over, 1);

    // Not interactable: takes the touch (the back button gets nothing) but does nothing.
    front.interactable = false;
    Tap({960, 540});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);
    // Hidden: touches fall through to what is below.
    front.gameObject().SetActive(false);
    Tap({960, 540});
    EXPECT_EQ(under, 2);
}

TEST_F(UiTest, SliderFollowsTheFingerAndClamps) {
    auto& slider = Add<Slider>("Length", {0.5f, 0.5f}, {0, 0}, {400, 40});
    slider.minValue = 10;
    slider.maxValue = 50;
    slider.SetValue(30);
    std::vector<float> seen;
    slider.onValueChanged.push_back([&](float v) { seen.push_back(v); });
    engine.input().PointerDown(1, glm::vec2(760, 540) * 0.5f);  // left end
    run.Frames(1);
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    engine.input().PointerMove(1, glm::vec2(1060, 540) * 0.5f);  // three quarters
    run.Frames(1);
    EXPECT_FLOAT_EQ(slider.value(), 40.0f);
    engine.input().PointerMove(1, glm::vec2(1900, 900) * 0.5f);  // dragged far past the end, and off it
    run.Frames(1);
    EXPECT_FLOAT_EQ(slider.value(), 50.0f);
    EXPECT_EQ(seen, (std::vector<float>{10.0f, 40.0f, 50.0f}));
}

TEST_F(UiTest, JoystickWritesAxesAndTurnsItsArrow) {
    auto& stick = Add<Joystick>("Joystick", {0.5f, 0.5f}, {0, 0}, {200, 200});
    GameObject& arrow = engine.scene().CreateObject("Arrow", &stick.gameObject());
    stick.indicator = &arrow;
    struct Case {
        glm::vec2 offset;  // from the centre, canvas units (y down)
        float horizontal, vertical, roll;
    };
    const Case cases[] = {
        {{0, -100}, 0, 1, 0},    // up
        {{-100, 0}, -1, 0, 90},  // left
        {{0, 100}, 0, -1, 180},  // down
        {{100, 0}, 1, 0, 270},   // right
        {{50, -50}, 0.5f, 0.5f, 315},
    };
    for (const Case& c : cases) {
        const glm::vec2 p = glm::vec2(960, 540) + c.offset;
        engine.input().PointerDown(1, p * 0.5f);
        run.Frames(1);
        EXPECT_NEAR(engine.input().GetAxis("Horizontal"), c.horizontal, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(engine.input().GetAxis("Vertical"), c.vertical, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(arrow.transform().localEulerAngles().z, c.roll, 0.01f) << c.offset.x << "," << c.offset.y;
        engine.input().PointerUp(1, p * 0.5f);
        run.Frames(1);
        EXPECT_EQ(engine.input().GetAxis("Horizontal"), 0.0f);  // let go: centred
    }
    // Dragged past the rim: full deflection, no more.
    engine.input().PointerDown(1, glm::vec2(1000, 540) * 0.5f);
    run.Frames(1);
    engine.input().PointerMove(1, glm::vec2(1900, 440) * 0.5f);
    run.Frames(1);
    const glm::vec2 d = stick.direction();
    EXPECT_NEAR(glm::length(d), 1.0f, 1e-4f);
    EXPECT_GT(d.x, 0.99f);
}

TEST_F(UiTest, SteeringAndTappingWithTwoFingersAtOnce) {
    auto& stick = Add<Joystick>("Joystick", {0, 1}, {200, -200}, {200, 200});
    auto& patch = Add<Button>("Patch", {1, 1}, {-200, -200}, {200, 200});
    int taps = 0;
    patch.onClick.push_back([&] { ++taps; });
    const glm::vec2 stickCentre = stick.CanvasRect().center();
    engine.input().PointerDown(1, (stickCentre + glm::vec2(0, -100)) * 0.5f);
    run.Frames(1);
    for (int i = 0; i < 3; ++i) Tap(patch.CanvasRect().center(), 2);
    EXPECT_EQ(taps, 3);
    EXPECT_NEAR(engine.input().GetAxis("Vertical"), 1.0f, 1e-4f);  // still steering
}

}  // namespace
}  // namespace engine
