#pragma once
// The bridge's window on Windows: caption "Konfiguracja wagi CAS", the framed settings panel with
// its six fields and the bar of four buttons. It only wires controls to the logic in TFrmSubiekt.
#include <array>
#include <memory>

#include "base/TMExceptionDialog.h"
#include "bridge/FrmSubiekt.h"
#include "ui/win32/WindowHelpers.h"

namespace win32ui {

// Control identifiers; the window test finds the controls by them.
enum SubiektControl : int {
    idSettingsPanel = 100,
    idPanel = 101,
    idModel = 110,   // ComboBox1; the other fields follow in the order of bridge::SettingsField
    idLabel = 120,   // the label of field n is idLabel + n
    idButton1 = 201, // "OK"
    idButton3 = 202, // "Test Połączenia"
    idButton4 = 203, // "Zapisz Ustawienia"
    idButton2 = 204, // "Anuluj"
};

inline int FieldControlId(bridge::SettingsField field) {
    return idModel + static_cast<int>(field);
}

class SubiektWindow : public Window, public bridge::SubiektView, public bridge::GeneralErrorHandler {
public:
    SubiektWindow(bridge::ProgramRunner& runner, bridge::CasPrtcLibrary& casprtc,
                  bridge::BridgeFolders folders);
    ~SubiektWindow() override;

    bridge::TFrmSubiekt& Logic() { return *logic_; }
    // pondero's window ends the program's message loop when it goes.
    void SetQuitOnClose(bool quit) { quitOnClose_ = quit; }
    // For the end-to-end tests: close the window, as its close box does, once the start-up
    // timer's work is done.
    void SetCloseAfterTimer(bool close) { closeAfterTimer_ = close; }
    bool StartupDone() const { return startupDone_; }
    HWND Control(int id) const;
    COLORREF PanelColour() const { return innerPanel_->Colour(); }
    // The DPI the window is laid out for.
    UINT Dpi() const { return dpi_; }

    // SubiektView
    std::string FieldText(bridge::SettingsField field) const override;
    void SetFieldText(bridge::SettingsField field, const std::string& text) override;
    int PickedModelEntry() const override { return picked_; }
    void ShowSettingsPanel() override;
    void SetPanelColour(bridge::PanelColour colour) override;
    bool AskYesNo(const std::string& question) override;
    void ShowError(const std::string& message) override;
    void ShowMessage(const std::string& message) override;
    void BeginWait() override;
    void EndWait() override;
    void KeepAlive() override;
    void Close() override;

    // GeneralErrorHandler
    void ShowException(const std::exception& error) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Build();
    void Layout();
    // The window moved to a monitor of another DPI (WM_DPICHANGED): the font for it, the window
    // where Windows suggests, every control in its place again.
    void ChangeDpi(UINT dpi, const RECT* suggested);
    void Command(int id, int code);
    int Box(const std::string& text, UINT flags);

    UINT dpi_ = 96;
    std::unique_ptr<Font> font_;
    std::unique_ptr<Panel> settingsPanel_;
    std::unique_ptr<Panel> innerPanel_;
    std::array<HWND, bridge::kSettingsFieldCount> fields_{};
    int picked_ = -1;
    int waiting_ = 0;
    HCURSOR cursorBeforeWait_ = nullptr;
    bool settingText_ = false;
    bool quitOnClose_ = false;
    bool closeAfterTimer_ = false;
    bool startupDone_ = false;
    TMExceptionDialog errorDialog_;
    std::unique_ptr<bridge::TFrmSubiekt> logic_;
};

} // namespace win32ui
