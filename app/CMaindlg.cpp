/*
 * Implements the main window and its link watch. The constructor fetches the window from the
 * builder, wires the five buttons and the delete event, and places the window. It then creates the
 * seven dialogs, each given this shell, zeroes the selected-slave fields and starts the timer.
 * Each button handler first checks that a slave is selected and, for the motor and encoder
 * buttons, picks a dialog by SelSlvProduct. On every tick, OnTimer compares the master's
 * responding count with SlvResp; on a change it closes the open dialogs and sends the user back to
 * the connect dialog. dialog() lets other windows reach any of the seven by DialogId.
 */
#include "CMaindlg.h"

#include "CConnectDlg.h"
#include "CEncoder57Dlg.h"
#include "CEncoderDlg.h"
#include "CMotionDlg.h"
#include "CParamDlg.h"
#include "CSdoDlg.h"
#include "CsdoSetDlg.h"
#include "MessageBox.h"
#include "StSlaveIdentify.h"
#include "TamselKordaxLib.h"

#include <gtkmm/main.h>

CMaindlg::CMaindlg(Glib::RefPtr<Gtk::Builder> builder, TamselKordaxLib& lib, Clock& clock,
                   const ScreenValues& screen)
    : builder_(std::move(builder)), lib_(lib), clock_(clock),
      _maindlg(fetchWidget<Gtk::Window>(builder_, "IDD_DAQ_DIALOG"))
{
    // gtkmm has no wrapper for "destroy"; ending the main loop there ends the program.
    g_signal_connect(_maindlg->gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { Gtk::Main::quit(); }), nullptr);

    connectClicked(builder_, "IDC_DAQ_Connect", *this, &CMaindlg::OnBnClickedDAQConnect);
    connectClicked(builder_, "IDC_DAQ_Param", *this, &CMaindlg::OnBnClickedDAQParam);
    connectClicked(builder_, "IDC_DAQ_SdoList", *this, &CMaindlg::OnBnClickedDAQSdoList);
    connectClicked(builder_, "IDC_DAQ_Motor", *this, &CMaindlg::OnBnClickedDAQMotor);
    connectClicked(builder_, "IDC_DAQ_Encoder", *this, &CMaindlg::OnBnClickedDAQEncoder);
    _maindlg->signal_delete_event().connect(sigc::mem_fun(*this, &CMaindlg::onClose));

    placeWindow(screen);

    _Connectdlg = std::make_unique<CConnectDlg>(*this);
    _Paramdlg = std::make_unique<CParamDlg>(*this);
    _Sdodlg = std::make_unique<CSdoDlg>(*this);
    _SdoSetDlg = std::make_unique<CsdoSetDlg>(*this);
    _MotionDlg = std::make_unique<CMotionDlg>(*this);
    _EncoderDlg = std::make_unique<CEncoderDlg>(*this);
    _Encoder57Dlg = std::make_unique<CEncoder57Dlg>(*this);

    SelAdapter = 0;
    SelSlvNo = 0;
    SelSlvProduct = 0;
    SelSlvRevision = 0;
    // OnTimer compares against SlvResp on every tick, so the fields are set before the timer
    // starts.
    SlvResp = 0;

    timer.start(sigc::mem_fun(*this, &CMaindlg::OnTimer));
}

CMaindlg::~CMaindlg() = default;

void CMaindlg::placeWindow(const ScreenValues& screen)
{
    _maindlg->show_all();
    const WindowPosition position = mainWindowPosition(screen);
    _maindlg->move(position.x, position.y);
}

Dialog& CMaindlg::dialog(DialogId id)
{
    switch (id) {
    case DialogId::Connect: return *_Connectdlg;
    case DialogId::Param: return *_Paramdlg;
    case DialogId::SdoList: return *_Sdodlg;
    case DialogId::SdoSet: return *_SdoSetDlg;
    case DialogId::Motion: return *_MotionDlg;
    case DialogId::Encoder: return *_EncoderDlg;
    case DialogId::Encoder57: return *_Encoder57Dlg;
    }
    // Reached only with a value outside the listed enumerators.
    throw std::logic_error("unknown dialog");
}

bool CMaindlg::onClose(GdkEventAny*)
{
    // Left to GTK, a window that gtkmm wraps is only hidden: the program would run on with
    // nothing on screen. Deleting the wrapper destroys the window, and its destroy handler
    // ends the main loop.
    delete _maindlg;
    _maindlg = nullptr;
    // Returning true stops GTK's default handling of the event, which would otherwise act on the
    // window just deleted.
    return true;
}

bool CMaindlg::checkSlaveSelected()
{
    if (slaveSelected()) return true;
    showError(*this, _maindlg, "Connect", "No EtherCAT Slave Connected");
    return false;
}

void CMaindlg::showNotSupported()
{
    showError(*this, _maindlg, "Connect", "Selected EtherCAT Slave is not supported");
}

void CMaindlg::OnBnClickedDAQConnect()
{
    // The op task of the selected adapter is stopped before the connect dialog runs; with nothing
    // selected there is nothing to stop.
    if (slaveSelected()) lib_.KDX_StopDeviceOpTask(SelAdapter);
    _Connectdlg->run();
}

void CMaindlg::OnBnClickedDAQParam()
{
    if (checkSlaveSelected()) _Paramdlg->run();
}

void CMaindlg::OnBnClickedDAQSdoList()
{
    if (checkSlaveSelected()) _Sdodlg->run();
}

void CMaindlg::OnBnClickedDAQMotor()
{
    if (!checkSlaveSelected()) return;
    if (isMotionModel(SelSlvProduct))
        _MotionDlg->run();
    else
        showNotSupported();
}

void CMaindlg::OnBnClickedDAQEncoder()
{
    if (!checkSlaveSelected()) return;
    // Each of the two encoder products has its own dialog; any other product gets the
    // not-supported message.
    if (SelSlvProduct == kProductQX3300)
        _EncoderDlg->run();
    else if (SelSlvProduct == kProductQX3257)
        _Encoder57Dlg->run();
    else
        showNotSupported();
}

void CMaindlg::closeAllDialogs()
{
    // The connect dialog is left out: OnTimer reads its running flag right after this and may
    // reopen it.
    for (DialogId id : {DialogId::Encoder, DialogId::Encoder57, DialogId::Motion, DialogId::SdoList, DialogId::Param,
                        DialogId::SdoSet})
        if (dialog(id).isOpen()) dialog(id).close();
}

bool CMaindlg::OnTimer()
{
    if (!slaveSelected()) return true;
    uint32_t linkUp = 0, responding = 0, alState = 0, workingCounter = 0;
    // A failed master query or an unchanged responding count ends the tick. For example, with
    // SlvResp 3, responding 3 returns here, while responding 2 goes on to close the dialogs.
    if (lib_.KDX_GetMasterState(linkUp, responding, alState, workingCounter) != 0 || responding == SlvResp)
        return true;
    closeAllDialogs();
    // When the connect dialog is already running, neither the message nor a second run is needed.
    if (!_Connectdlg->running) {
        showError(*this, _maindlg, "Connect", "Connect slaves changed");
        OnBnClickedDAQConnect();
    }
    return true;
}
