/*
 * Builds the main window from the table Controls() and drives a run from it. Messages enter
 * through Procedure, which finds the Form1 stored in the window, and Dispatch hands them to the
 * handlers. Command1Click collects the fields into options and starts the run inside RunWith,
 * which keeps run_ and session_ for just that time; the run reports back through AddRow,
 * FileFailed, Progress and Flush on the same object. Everything happens on the window's thread
 * except a flush given to the session, so messages handled during a run can re-enter these
 * methods.
 */
#include "ui/win32/form1.h"

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "run/flush_written.h"
#include "run/recode_run.h"
#include "ui/form/list_rows.h"
#include "ui/form/messages.h"
#include "ui/form/window_rules.h"
#include "ui/win32/container_frame.h"
#include "ui/win32/designed_font.h"
#include "ui/win32/wide_text.h"

namespace zorvint {
namespace {

// Clipping the children keeps the window's background from being painted over them.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Ids start past IDOK and IDCANCEL, which Enter and Esc send: no control
// answers them.
constexpr int kFirstControlId = 100;
constexpr int kProgramIconId = 1;

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD extendedStyle;
};

// The styles decide who acts on a click: BS_3STATE leaves a check box's state to Toggle, while
// BS_AUTORADIOBUTTON lets an option button check itself. SS_NOTIFY makes labels report clicks,
// which Label3 needs. WS_EX_CONTROLPARENT lets Tab reach the controls inside a group box. With
// LVS_OWNERDATA the list holds no row texts and asks for them by WM_NOTIFY.
ControlClass ClassFor(ControlKind kind) {
  switch (kind) {
    case ControlKind::GroupBox:
      return {L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
    case ControlKind::CheckBox:
      return {L"BUTTON", BS_3STATE | BS_MULTILINE | BS_VCENTER | WS_TABSTOP, 0};
    case ControlKind::OptionButton:
      return {L"BUTTON", BS_AUTORADIOBUTTON | BS_MULTILINE | BS_VCENTER | WS_TABSTOP | WS_GROUP, 0};
    case ControlKind::Label:
      return {L"STATIC", SS_LEFT | SS_NOTIFY | SS_NOPREFIX, 0};
    case ControlKind::TextField:
      return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::PushButton:
      return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::ReportList:
      return {WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_TABSTOP, WS_EX_CLIENTEDGE};
  }
  return {L"STATIC", 0, 0};
}

WPARAM ToButtonState(CheckState state) {
  switch (state) {
    case CheckState::Checked:
      return BST_CHECKED;
    case CheckState::Grayed:
      return BST_INDETERMINATE;
    case CheckState::Unchecked:
      break;
  }
  return BST_UNCHECKED;
}

// Any value but checked and indeterminate counts as unchecked.
CheckState FromButtonState(LRESULT state) {
  if (state == BST_CHECKED) return CheckState::Checked;
  return state == BST_INDETERMINATE ? CheckState::Grayed : CheckState::Unchecked;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::filesystem::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A result as long as the buffer means the path was cut, so the buffer doubles, from 260 to
    // 520 characters and on, until the path fits with its null.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path();
}

void RegisterOnce(WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // A class can be registered once per module, so a second Form1 uses the one already there.
  if (GetClassInfoExW(instance, Form1::kClassName, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = Form1::kClassName;
  RegisterClassExW(&windowClass);
}

}  // namespace

Form1::Form1(WindowServices services, RunFeedback::Clock clock)
    : services_(std::move(services)), clock_(std::move(clock)) {
  const INITCOMMONCONTROLSEX controls{sizeof controls,
                                      ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES |
                                          ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterOnce(Procedure);
  // Where the system puts a new window, at the resolution of its main
  // screen; WM_DPICHANGED follows if that is not the window's.
  dpi_ = static_cast<int>(GetDpiForSystem());
  // kClientSize excludes the frame. The adjustment moves left and top below zero, so the outer
  // size must be taken as differences.
  RECT outer{0, 0, Scaled(kClientSize.width, dpi_), Scaled(kClientSize.height, dpi_)};
  AdjustWindowRectExForDpi(&outer, kWindowStyle, FALSE, 0, static_cast<UINT>(dpi_));
  // The last argument brings this to Procedure in WM_NCCREATE. WM_CREATE also runs inside this
  // call, so the controls and list_ exist when it returns.
  window_ = CreateWindowExW(0, kClassName, Wide(kWindowCaption).c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (window_ == nullptr)
    throw std::runtime_error("the window could not be created (error " + std::to_string(GetLastError()) + ")");
  Form1Load();
}

// Clearing the stored pointer first sends the messages of the destruction to the default
// procedure, so neither Dispatch nor onClosed runs on a form being destroyed. The font goes last,
// once no control uses it.
Form1::~Form1() {
  list_.reset();
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  DeleteObject(font_);
}

void Form1::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  // Command1 gets the focus unless OnActivate has noted another control.
  SetFocus(focus_ != nullptr ? focus_ : Control(ControlId::Command1));
}

LRESULT CALLBACK Form1::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages come before WM_NCCREATE has stored the pointer; they get the default treatment.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Dispatch(message, wParam, lParam);
}

LRESULT Form1::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      // Controls may notify while they are being created, before list_ is made.
      return list_ ? list_->OnNotify(*reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_SHOWWINDOW:
      if (wParam) OnSize();
      break;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETCURSOR:
      if (OnSetCursor(reinterpret_cast<HWND>(wParam))) return TRUE;
      break;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_NCDESTROY: {
      // This is the window's last message. With window_ null the destructor will not destroy it a
      // second time, and onClosed is called when the form has already let go of its handles.
      window_ = nullptr;
      controls_.fill(nullptr);
      if (onClosed) onClosed();
      return 0;
    }
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void Form1::OnCreate() {
  dpi_ = WindowDpi(window_);
  font_ = CreateDesignedFont(dpi_);
  CreateControls();
}

// In tab-index order, which is the order Tab visits them in a container.
void Form1::CreateControls() {
  for (const DesignedControl& designed : Controls()) {
    const ControlClass windowClass = ClassFor(designed.kind);
    // The free Control finds a table row by name, the member one a handle by id. A container must
    // therefore stand before its contents in the table, or its handle would still be null here.
    HWND container = designed.container == kWindowName ? window_ : Control(zorvint::Control(designed.container).id);
    HWND control = CreateWindowExW(
        windowClass.extendedStyle, windowClass.name, Wide(CaptionText(designed)).c_str(),
        WS_CHILD | WS_VISIBLE | windowClass.style, 0, 0, 0, 0, container,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + static_cast<int>(IndexOf(designed.id)))),
        GetModuleHandleW(nullptr), nullptr);
    controls_[IndexOf(designed.id)] = control;
    switch (designed.kind) {
      case ControlKind::GroupBox:
        // Done before any child is created in the box, so that their messages are forwarded from
        // the start.
        MakeContainer(control);
        break;
      case ControlKind::CheckBox:
      case ControlKind::OptionButton:
        SendMessageW(control, BM_SETCHECK, ToButtonState(designed.state), 0);
        break;
      default:
        break;
    }
    if (designed.arrayIndex >= 0)
      SetPropW(control, L"index", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(designed.arrayIndex)));
  }
  // Needs the list control's handle, so it follows the loop. The controls were created with no
  // size; PlaceControls gives them font and place.
  list_ = std::make_unique<ReportList>(Control(ControlId::ListView1));
  PlaceControls();
}

void Form1::PlaceControls() {
  for (const DesignedControl& designed : Controls()) {
    HWND control = Control(designed.id);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // A label takes only its position from the design; its size comes from its text.
    if (designed.kind == ControlKind::Label) {
      SizeLabel(control, designed);
      continue;
    }
    const Rect place = Scaled(designed.place, dpi_);
    SetWindowPos(control, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Measures the caption in the current font and adds the scaled overhang, so that the last letter
// is not cut: a text 50 pixels wide gets 52 where the overhang scales to 2.
void Form1::SizeLabel(HWND label, const DesignedControl& designed) {
  HDC dc = GetDC(label);
  HGDIOBJ previous = SelectObject(dc, font_);
  const std::wstring text = Wide(CaptionText(designed));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  const Rect place = Scaled(designed.place, dpi_);
  SetWindowPos(label, nullptr, place.left, place.top, size.cx + Scaled(kGlyphOverhang, dpi_), metrics.tmHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::OnCommand(int id, int code) {
  // Reverses the numbering of CreateControls: id 105 is index 5, while Enter's id 1 gives -99 and
  // is dropped. Since the id was made with IndexOf and is looked up in Controls() by position, the
  // two orders must agree.
  const int index = id - kFirstControlId;
  if (index < 0 || static_cast<std::size_t>(index) >= kControlCount) return;
  if (code != BN_CLICKED) return;  // also STN_CLICKED, which is 0 as well
  const DesignedControl& designed = Controls()[static_cast<std::size_t>(index)];
  switch (designed.id) {
    case ControlId::Check1:
      Check1Click();
      break;
    case ControlId::Check2:
      Check2Click();
      break;
    case ControlId::Check3:
      Check3Click();
      break;
    case ControlId::Option1:
      Option1Click(designed.arrayIndex);
      break;
    case ControlId::Command1:
      Command1Click();
      break;
    case ControlId::Command2:
      Command2Click();
      break;
    case ControlId::Command3:
      Command3Click();
      break;
    case ControlId::Label3:
      Label3Click();
      break;
    default:
      break;
  }
}

void Form1::OnSize() {
  // Sizes also arrive while the window is being created, when there is no list to lay out yet.
  if (loaded_) Form1Resize();
}

// Moved to a screen of another resolution: the same window at that one.
void Form1::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  HFONT previous = font_;
  font_ = CreateDesignedFont(dpi_);
  // The controls must have the new font before the old one is deleted, as they keep using the
  // handle they were given.
  PlaceControls();
  DeleteObject(previous);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Called directly because WM_SIZE comes only if the size changes, and the layout depends on dpi_
  // as well.
  Form1Resize();
  InvalidateRect(window_, nullptr, TRUE);
}

// Labels show their container's background.
LRESULT Form1::OnCtlColorStatic(HDC dc, HWND control) {
  for (const DesignedControl& designed : Controls()) {
    if (Control(designed.id) == control && designed.kind == ControlKind::Label) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      // A system brush, which nobody has to delete.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
  }
  return DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}

bool Form1::OnSetCursor(HWND control) {
  if (control != Control(ControlId::Label3)) return false;
  SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
  // True ends the handling, so the default procedure does not put the class's arrow back.
  return true;
}

// The focus comes back to the control that had it when the window was last
// left.
void Form1::OnActivate(bool active) {
  if (!active) {
    HWND focused = GetFocus();
    // IsChild also accepts controls nested in group boxes. Focus outside the window leaves the
    // earlier note as it was.
    if (focused != nullptr && IsChild(window_, focused)) focus_ = focused;
    return;
  }
  SetFocus(focus_ != nullptr ? focus_ : Control(ControlId::Command1));
}

void Form1::OnClose() {
  switch (AnswerToClose(run_)) {
    case CloseAnswer::CloseNow:
      DestroyWindow(window_);
      return;
    case CloseAnswer::StopRunThenClose:
      // RunWith is still on the stack below this call and goes on using the window, so it is not
      // destroyed here; ShowRunEnd does that when the run's end says close.
      run_->CloseAsked();
      return;
  }
}

void Form1::Form1Load() {
  OpenSite();
  list_->AddColumns();
  RECT place{};
  GetWindowRect(list_->Handle(), &place);
  list_->SetColumnWidths(LoadColumnWidth(place.right - place.left));
  const FolderFields fields = LoadDefaults(ProgramFolder());
  SetWindowTextW(Control(ControlId::Text1), fields.source.c_str());
  SetWindowTextW(Control(ControlId::Text2), fields.output.c_str());
  // Set last: from here on OnSize lays out the list.
  loaded_ = true;
}

void Form1::Form1Resize() {
  RECT outer{};
  // The layout is worked out from the outer size, frame included, not the client area.
  GetWindowRect(window_, &outer);
  list_->Layout(ListLayoutFor({outer.right - outer.left, outer.bottom - outer.top}, dpi_));
}

void Form1::Check1Click() {
  // Toggle comes first, since the next line reads the state the click has produced.
  Toggle(ControlId::Check1);
  ShowWindow(Control(ControlId::Frame2), CopyGroupVisible(State(ControlId::Check1)) ? SW_SHOW : SW_HIDE);
}

void Form1::Check2Click() { Toggle(ControlId::Check2); }

void Form1::Check3Click() { Toggle(ControlId::Check3); }

void Form1::Option1Click(int index) {
  // An option can bring Frame2 into view but does not hide it.
  if (Option1ShowsCopyGroup(index)) ShowWindow(Control(ControlId::Frame2), SW_SHOW);
}

void Form1::Command1Click() {
  // The fields are read once, before the run, so the run works with the values they had at the
  // click.
  const RecodeOptions options = OptionsFromFields(TextOf(ControlId::Text1), TextOf(ControlId::Text2),
                                                  State(ControlId::Check1), State(ControlId::Check3));
  // What RecodeRun returns goes straight to FlushWritten, whose flush passes through Form1::Flush
  // and so through the session.
  RunWith([&] { FlushWritten(RecodeRun(options, *this), *this, [this](const auto& flush) { return Flush(flush); }); });
}

void Form1::RunWith(const std::function<void()>& run) {
  // Messages are handled during a run, so a second start can arrive; it is ignored.
  if (run_) return;
  // The rows already in the list are counted first, so that the run can tell its own from them.
  run_.emplace(list_->Rows().size(), clock_);
  session_ = std::make_unique<RunSession>(window_, font_, *list_, run_->Feedback());
  run();
  list_->ShowNewRows();
  // The session works with feedback that belongs to run_, so it must go first. run_ is emptied
  // before ShowRunEnd, so while its message is up a close request no longer finds a run.
  session_.reset();
  const WindowRun::End end = run_->Ended();
  run_.reset();
  ShowRunEnd(end);
}

void Form1::ShowRunEnd(const WindowRun::End& end) {
  if (end.rowToSelect) list_->SelectRow(*end.rowToSelect);
  // Shown before any closing, while the window can still own the message.
  if (end.warning) services_.showMessage(window_, MessageKind::Warning, Wide(*end.warning));
  if (end.close) {
    DestroyWindow(window_);
    // The window is gone and window_ is null, so the focus must not be set.
    return;
  }
  SetFocus(end.rowToSelect ? list_->Handle() : Control(ControlId::Command1));
}

void Form1::Command2Click() {
  // The answer replaces the field's text as it is; an empty one clears the field.
  SetWindowTextW(Control(ControlId::Text1), services_.chooseFolder(window_).c_str());
}

void Form1::Command3Click() {
  SetWindowTextW(Control(ControlId::Text2), services_.chooseFolder(window_).c_str());
}

void Form1::Label3Click() { OpenSite(); }

void Form1::OpenSite() { services_.openAddress(window_, Wide(SiteUrl())); }

void Form1::AddRow(const ListRow& row) {
  list_->Add(RowFor(row));
  // The flag tells the run whether the row is a failure: false here, true in FileFailed. Rows
  // added outside a run are not reported.
  if (run_) run_->RowAdded(false);
}

void Form1::ShowCopyGroup(bool visible) { ShowWindow(Control(ControlId::Frame2), visible ? SW_SHOW : SW_HIDE); }

void Form1::RunFailed(const RunFailure& failure) {
  services_.showMessage(window_, MessageKind::Warning, Wide(RunFailureText(failure)));
}

void Form1::FileFailed(const FileFailure& failure) {
  list_->Add(RowFor(failure));
  if (run_) run_->RowAdded(true);
}

bool Form1::Progress(std::size_t filesDone, std::size_t filesInAll) {
  // Without a session nothing can stop the run, so it goes on.
  return session_ ? session_->Progress(filesDone, filesInAll) : true;
}

std::error_code Form1::Flush(const std::function<std::error_code()>& flush) {
  // Without a session the flush runs on the calling thread and blocks it until done.
  return session_ ? session_->Flush(flush) : flush();
}

CheckState Form1::State(ControlId id) const {
  return FromButtonState(SendMessageW(Control(id), BM_GETCHECK, 0, 0));
}

void Form1::SetState(ControlId id, CheckState state) {
  SendMessageW(Control(id), BM_SETCHECK, ToButtonState(state), 0);
}

// The new state depends on the present one alone, by the rule in StateAfterClick.
void Form1::Toggle(ControlId id) { SetState(id, StateAfterClick(State(id))); }

std::wstring Form1::TextOf(ControlId id) const { return WindowText(Control(id)); }

}  // namespace zorvint
