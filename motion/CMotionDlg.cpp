/*
 * Drives the motion test panel. The constructor looks up every widget by id through two tables and
 * binds each button signal to a handler; run starts the device operation, fills both selectors and
 * starts polling. Each command handler reads its entry texts through the MotionArguments builders,
 * shows a refusal and sends nothing when a text is not a number, and otherwise calls the device
 * library for the shell's selected slave and the axis in AxisNo, showing any nonzero result.
 * AxisNo is written only by the axis selector's change handler and read by every command and poll.
 */
#include "CMotionDlg.h"

#include "AxisStateText.h"
#include "ErrorDict.h"
#include "MessageBox.h"
#include "MotionArguments.h"
#include "SelectorItems.h"
#include "TamselKordaxLib.h"

#include <gtkmm/button.h>

#include <algorithm>

namespace {

struct EntryRow {
    Gtk::Entry* MotionEntries::*member;
    const char* id;
    const char* initialText; // nullptr: written by the poll
};

// Command entries start with preset numbers, while the three readback fields keep what the UI
// description gives them until the first poll writes them.
const EntryRow kEntryRows[] = {
    {&MotionEntries::Pos, "IDC_Motion_Pos", "51200"},
    {&MotionEntries::Vel, "IDC_Motion_Vel", "51200"},
    {&MotionEntries::Acc, "IDC_Motion_Acc", "512000"},
    {&MotionEntries::Dec, "IDC_Motion_Dec", "512000"},
    {&MotionEntries::H_SpSw, "IDC_Motion_H_SpSw", "51200"},
    {&MotionEntries::H_SpZr, "IDC_Motion_H_SpZr", "5120"},
    {&MotionEntries::H_Acc, "IDC_Motion_H_Acc", "512000"},
    {&MotionEntries::H_Dec, "IDC_Motion_H_Dec", "512000"},
    {&MotionEntries::ActPos, "IDC_Motion_ActPos", nullptr},
    {&MotionEntries::ActVel, "IDC_Motion_ActVel", nullptr},
    {&MotionEntries::Status, "IDC_Motion_Status", nullptr},
};

enum class ButtonSignal { Clicked, Pressed, Released };

// Binds one signal of one button to a member handler; a button may appear in several rows, as each
// jog button does for press and release.
struct ButtonHandler {
    const char* id;
    ButtonSignal signal;
    void (CMotionDlg::*handler)();
};

// Both stop buttons and the release of either jog button send the same stop.
const ButtonHandler kButtonHandlers[] = {
    {"IDC_Motion_ServoOn", ButtonSignal::Clicked, &CMotionDlg::OnBnClickedServoOn},
    {"IDC_Motion_ServoOff", ButtonSignal::Clicked, &CMotionDlg::OnBnClickedServoOff},
    {"IDC_Motion_MoveAbs", ButtonSignal::Clicked, &CMotionDlg::OnBnClickedMoveAbs},
    {"IDC_Motion_MoveRel", ButtonSignal::Clicked, &CMotionDlg::OnBnClickedMoveRel},
    {"IDC_Motion_Stop", ButtonSignal::Clicked, &CMotionDlg::OnBnClickedMoveStop},
    {"IDC_Motion_H_Stop", ButtonSignal::Clicked, &CMotionDlg::OnBnClickedMoveStop},
    {"IDC_Motion_ClrErr", ButtonSignal::Clicked, &CMotionDlg::OnBnClickedClrErr},
    {"IDC_Motion_ClrPos", ButtonSignal::Clicked, &CMotionDlg::OnBnClickedClrPos},
    {"IDC_Motion_JogP", ButtonSignal::Pressed, &CMotionDlg::OnBnPressdAxismovejogp},
    {"IDC_Motion_JogN", ButtonSignal::Pressed, &CMotionDlg::OnBnPressdAxismovejogn},
    {"IDC_Motion_JogP", ButtonSignal::Released, &CMotionDlg::OnBnReleasedAxismovejog},
    {"IDC_Motion_JogN", ButtonSignal::Released, &CMotionDlg::OnBnReleasedAxismovejog},
    {"IDC_Motion_Home", ButtonSignal::Clicked, &CMotionDlg::OnBnClickedHome},
};

std::string textOf(const Gtk::Entry* entry) { return entry->get_text(); }

// A poll reading in its field, or nothing when the read failed.
void showReading(Gtk::Entry* field, int16_t result, const std::string& text)
{
    field->set_text(result == 0 ? text : std::string());
}

} // namespace

CMotionDlg::CMotionDlg(Shell& shell)
    : PollingWindow(shell, "IDD_Motion_DIALOG", "Motion"),
      axisSelector_(fetchWidget<Gtk::ComboBoxText>(shell.ui(), "IDC_Motion_AxisNo")),
      homingSelector_(fetchWidget<Gtk::ComboBoxText>(shell.ui(), "IDC_Motion_H_M"))
{
    // Each row stores its widget through the pointer to member, so the table alone decides which
    // MotionEntries field gets which widget.
    for (const EntryRow& row : kEntryRows) {
        Gtk::Entry* entry = fetchWidget<Gtk::Entry>(shell.ui(), row.id);
        if (row.initialText) entry->set_text(row.initialText);
        entries_.*row.member = entry;
    }
    // leds_ is indexed by the LED's index, not its table position, so updateDiLed can reach an
    // image through the DiLedIndex that applyInputWord returns.
    for (const DiLed& led : kDiLeds) leds_[led.index] = fetchWidget<Gtk::Image>(shell.ui(), led.imageId);
    axisSelector_->signal_changed().connect(sigc::mem_fun(*this, &CMotionDlg::OnCbnSelchangeAxisNo));
    connectButtons();
}

void CMotionDlg::connectButtons()
{
    for (const ButtonHandler& row : kButtonHandlers) {
        Gtk::Button* button = fetchWidget<Gtk::Button>(shell_.ui(), row.id);
        const auto slot = sigc::mem_fun(*this, row.handler);
        switch (row.signal) {
        case ButtonSignal::Clicked: button->signal_clicked().connect(slot); break;
        case ButtonSignal::Pressed: button->signal_pressed().connect(slot); break;
        case ButtonSignal::Released: button->signal_released().connect(slot); break;
        }
    }
}

void CMotionDlg::run()
{
    // A failed start returns before the selectors are filled or the panel is shown, so no poll
    // runs against a network that did not start.
    if (!startOperation("Motor")) return;
    fillHomingSelector();
    fillAxisSelector();
    present(shell_.mainDialog());
    startPolling();
    runing = 1;
}

void CMotionDlg::fillHomingSelector()
{
    homingSelector_->remove_all();
    const std::vector<std::string> methods = homingMethodItems(shell_.SelSlvProduct);
    for (const std::string& method : methods) homingSelector_->append(method);
    // The preselected method's position becomes the active row: "17" is row 2 of the stepper list
    // and row 14 of the servo list. When it is absent, as with an empty list, no row is active.
    const auto preselected = std::find(methods.begin(), methods.end(), kPreselectedHomingMethod);
    if (preselected != methods.end()) homingSelector_->set_active(static_cast<int>(preselected - methods.begin()));
}

void CMotionDlg::fillAxisSelector()
{
    axisSelector_->remove_all();
    for (const std::string& name : axisItems(shell_.SelSlvProduct)) axisSelector_->append(name);
    // Selecting row 0 sets AxisNo to 0 through the changed signal, so each opening starts on axis
    // X, the only axis a one-axis model offers.
    axisSelector_->set_active(0);
}

bool CMotionDlg::OnTimer()
{
    TamselKordaxLib& lib = shell_.lib();
    int32_t position = 0;
    const int16_t positionRead = lib.KDX_MC_GetAxisActualPos(slave(), axis(), position);
    showReading(entries_.ActPos, positionRead, std::to_string(position));
    int32_t velocity = 0;
    const int16_t velocityRead = lib.KDX_MC_GetAxisActualVel(slave(), axis(), velocity);
    showReading(entries_.ActVel, velocityRead, std::to_string(velocity));
    int8_t state = 0;
    const int16_t stateRead = lib.KDX_MC_GetAxisState(slave(), axis(), state);
    // The state text is built even when the read failed, but showReading then discards it and
    // empties the field.
    showReading(entries_.Status, stateRead, getAxisStateStr(state));
    uint16_t inputs = 0;
    if (lib.KDX_MC_GetAxisDI(slave(), axis(), inputs) == 0) updateDiLed(inputs);
    return true;
}

void CMotionDlg::updateDiLed(uint16_t di)
{
    // applyInputWord updates LedState and names only the LEDs whose bit changed, so unchanged
    // images are not reloaded on every poll. With every LED cached off, a word with only the Ready
    // bit set reloads just the Ready image.
    for (DiLedIndex led : applyInputWord(LedState, di)) leds_[led]->set(ledImageFile(LedState[led]));
}

std::string CMotionDlg::getAxisStateStr(int8_t data) const { return axisStateText(data); }

// AxisNo holds a selector row, 0 to 3, so its low 16 bits are the axis number itself.
uint16_t CMotionDlg::axis() const { return lowBits<uint16_t>(AxisNo); }

void CMotionDlg::report(int16_t result)
{
    // A zero result is success and shows nothing; any other code is turned into text by
    // resultText.
    if (result != 0) showError(shell_, &window(), "Motor", resultText(result));
}

bool CMotionDlg::refused(const std::string& refusal)
{
    if (refusal.empty()) return false;
    showError(shell_, &window(), "Motor", refusal);
    return true;
}

void CMotionDlg::OnCbnSelchangeAxisNo()
{
    // Emptying the selector passes through "nothing selected", which is no axis.
    const int row = axisSelector_->get_active_row_number();
    if (row >= 0) AxisNo = row;
}

void CMotionDlg::OnBnClickedServoOn() { report(shell_.lib().KDX_MC_SetAxisServoON(slave(), axis(), 1)); }

void CMotionDlg::OnBnClickedServoOff() { report(shell_.lib().KDX_MC_SetAxisServoON(slave(), axis(), 0)); }

void CMotionDlg::OnBnClickedMoveAbs()
{
    const auto move = moveArguments(textOf(entries_.Pos), textOf(entries_.Vel), textOf(entries_.Acc),
                                    textOf(entries_.Dec));
    // The refusal names only the first bad entry, in the order Position, Velocity, Acceleration,
    // Deceleration.
    if (refused(move.refusal)) return;
    const MoveArguments& a = move.values;
    report(shell_.lib().KDX_MC_AxisMoveAbs(slave(), axis(), a.velocity, a.acceleration, a.deceleration, a.position));
}

void CMotionDlg::OnBnClickedMoveRel()
{
    const auto move = moveArguments(textOf(entries_.Pos), textOf(entries_.Vel), textOf(entries_.Acc),
                                    textOf(entries_.Dec));
    if (refused(move.refusal)) return;
    const MoveArguments& a = move.values;
    report(shell_.lib().KDX_MC_AxisMoveRel(slave(), axis(), a.velocity, a.acceleration, a.deceleration, a.position));
}

void CMotionDlg::OnBnClickedMoveStop() { report(shell_.lib().KDX_MC_AxisStop(slave(), axis())); }

void CMotionDlg::OnBnClickedClrErr() { report(shell_.lib().KDX_MC_ResetAxisError(slave(), axis())); }

void CMotionDlg::OnBnClickedClrPos() { report(shell_.lib().KDX_MC_ResetAxisCounter(slave(), axis(), 1, 1)); }

void CMotionDlg::OnBnPressdAxismovejogp() { jog(false); }

void CMotionDlg::OnBnPressdAxismovejogn() { jog(true); }

// Jogging reuses the move entries for velocity, acceleration and deceleration, not the homing
// ones. The motion lasts until either jog button's release calls OnBnClickedMoveStop.
void CMotionDlg::jog(bool negative)
{
    const auto jog = jogArguments(negative ? JogDirection::Negative : JogDirection::Positive, textOf(entries_.Vel),
                                  textOf(entries_.Acc), textOf(entries_.Dec));
    if (refused(jog.refusal)) return;
    const JogArguments& a = jog.values;
    report(shell_.lib().KDX_MC_AxisMoveVel(slave(), axis(), a.velocity, a.acceleration, a.deceleration));
}

void CMotionDlg::OnBnReleasedAxismovejog() { OnBnClickedMoveStop(); }

void CMotionDlg::OnBnClickedHome()
{
    // The method comes from the selector's active text rather than an entry, so only the four
    // speed and ramp entries can refuse the command.
    const auto home = homeArguments(homingSelector_->get_active_text(), textOf(entries_.H_SpSw),
                                    textOf(entries_.H_SpZr), textOf(entries_.H_Acc), textOf(entries_.H_Dec));
    if (refused(home.refusal)) return;
    const HomeArguments& a = home.values;
    report(shell_.lib().KDX_MC_AxisHomeStart(slave(), axis(), a.method, a.switchSpeed, a.zeroSpeed, a.acceleration,
                                             a.deceleration, 0, 0, 0.0));
}
