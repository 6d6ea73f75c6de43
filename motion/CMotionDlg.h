// CMotionDlg: the motion test panel of the four motion models. It starts the device
// operation task each time it opens, sends one axis command per button, and polls the
// selected axis's position, velocity, state and inputs ten times a second.
#pragma once

#include "DiLeds.h"
#include "PollingWindow.h"

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>

#include <array>
#include <string>

// The panel's entries, by the names their ids end in.
struct MotionEntries {
    Gtk::Entry* Pos = nullptr;
    Gtk::Entry* Vel = nullptr;
    Gtk::Entry* Acc = nullptr;
    Gtk::Entry* Dec = nullptr;
    Gtk::Entry* H_SpSw = nullptr;
    Gtk::Entry* H_SpZr = nullptr;
    Gtk::Entry* H_Acc = nullptr;
    Gtk::Entry* H_Dec = nullptr;
    Gtk::Entry* ActPos = nullptr;
    Gtk::Entry* ActVel = nullptr;
    Gtk::Entry* Status = nullptr;
};

class CMotionDlg : public PollingWindow {
public:
    explicit CMotionDlg(Shell& shell);

    // The selected axis: 0 X, 1 Y, 2 Z, 3 U.
    int AxisNo = 0;
    // What each LED shows now; kept over closing and reopening, like the images.
    DiLedStates LedState{};

    // Opens the panel; a failed network start leaves it closed.
    void run();
    // One poll of the selected axis. A reading that fails empties its field, so that a stale
    // value never passes for a live one; failed input reads leave the LEDs as they are.
    bool OnTimer() override;
    void updateDiLed(uint16_t di);
    std::string getAxisStateStr(int8_t data) const;

    void OnCbnSelchangeAxisNo();
    void OnBnClickedServoOn();
    void OnBnClickedServoOff();
    void OnBnClickedMoveAbs();
    void OnBnClickedMoveRel();
    void OnBnClickedMoveStop();
    void OnBnClickedClrErr();
    void OnBnClickedClrPos();
    void OnBnPressdAxismovejogp();
    void OnBnPressdAxismovejogn();
    void OnBnReleasedAxismovejog();
    void OnBnClickedHome();

private:
    void connectButtons();
    void fillHomingSelector();
    void fillAxisSelector();
    void jog(bool negative);
    // Shows a command's nonzero result.
    void report(int16_t result);
    // Shows why a command is not sent; false when it may be sent.
    bool refused(const std::string& refusal);
    uint32_t slave() const { return shell_.SelSlvNo; }
    uint16_t axis() const;

    MotionEntries entries_;
    Gtk::ComboBoxText* axisSelector_;
    Gtk::ComboBoxText* homingSelector_;
    std::array<Gtk::Image*, kDiLedCount> leds_{};
};
