#pragma once
// A window of the error details dialog that only remembers what it was told, and a toolkit that
// makes such windows. While "modal", the window runs the test's script, which presses buttons
// through the form as the real windows do.
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ExceptionDialogView.h"
#include "base/FmMacErrorDetails.h"

namespace dialog_test {

// The frame around the client area, as a window manager would add it.
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 30;

class FakeDialogView : public TMExceptionDialogView {
public:
    explicit FakeDialogView(TFmMacErrorDetails& form) : Form(form) {
        Caption = std::string(ErrorWindowCaption());
        for (int i = 0; i < kErrorControlCount; ++i) {
            Texts[i] = std::string(ErrorControlLayout(static_cast<TMErrorControl>(i)).Caption);
            Visible[i] = Enabled[i] = true;
        }
    }

    TFmMacErrorDetails& Form;
    std::string Caption;
    std::array<std::string, kErrorControlCount> Texts;
    std::array<bool, kErrorControlCount> Visible{}, Enabled{};
    TMErrorImage Image = TMErrorImage::Stop;
    int ClientHeight = kErrorWindowClientHeight;
    int Left = -1, Top = -1;
    TMErrorControl Focus = TMErrorControl::Message;
    bool Modal = false;
    bool Closed = false;

    const std::string& Text(TMErrorControl c) const { return Texts[static_cast<std::size_t>(c)]; }
    bool IsVisible(TMErrorControl c) const { return Visible[static_cast<std::size_t>(c)]; }
    bool IsEnabled(TMErrorControl c) const { return Enabled[static_cast<std::size_t>(c)]; }

    void SetCaption(const std::string& text) override { Caption = text; }
    void SetText(TMErrorControl c, const std::string& text) override {
        Texts[static_cast<std::size_t>(c)] = text;
    }
    void SetVisible(TMErrorControl c, bool v) override { Visible[static_cast<std::size_t>(c)] = v; }
    void SetEnabled(TMErrorControl c, bool e) override { Enabled[static_cast<std::size_t>(c)] = e; }
    void SetImage(TMErrorImage image) override { Image = image; }
    void SetClientHeight(int height) override { ClientHeight = height; }
    int Width() const override { return kErrorWindowClientWidth + kFrameWidth; }
    int Height() const override { return ClientHeight + kFrameHeight; }
    void SetPosition(int left, int top) override {
        Left = left;
        Top = top;
    }
    void SetFocus(TMErrorControl c) override { Focus = c; }
    void ShowModal() override;
    void Close() override { Closed = true; }

    // Run while the window is modal; without one the window is closed at once.
    std::function<void(FakeDialogView&)> Script;
};

class FakeDialogUi : public TMExceptionDialogUi {
public:
    int Width = 1024, Height = 768;
    bool FailToCreate = false;
    // Run by every window while it is modal.
    std::function<void(FakeDialogView&)> Script;
    int Created = 0;

    int ScreenWidth() const override { return Width; }
    int ScreenHeight() const override { return Height; }
    std::unique_ptr<TMExceptionDialogView> CreateView(TFmMacErrorDetails& form) override {
        if (FailToCreate) throw std::runtime_error("no window today");
        ++Created;
        auto view = std::make_unique<FakeDialogView>(form);
        view->Script = Script;
        return view;
    }
};

inline void FakeDialogView::ShowModal() {
    Modal = true;
    if (Script) Script(*this);
    Modal = false;
}

} // namespace dialog_test
