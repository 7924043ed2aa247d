#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_sink.h"
#include "ui/form/controls.h"
#include "ui/form/list_rows.h"
#include "ui/form/window_run.h"
#include "ui/win32/progress_window.h"
#include "ui/win32/report_list.h"
#include "ui/win32/run_session.h"
#include "ui/win32/window_services.h"

namespace zorvint {

// The program's window on the Win32 API: the controls of the designed table,
// each event handed to the model or the run. During a run it is the run's
// sink. It places the designed pixels at its own resolution, and again when
// it is moved to a screen of another.
class Form1 : public RunSink {
 public:
  static constexpr wchar_t kClassName[] = L"ZorvintForm1";

  // The window is created hidden, loaded, and shown by Show.
  explicit Form1(WindowServices services, RunFeedback::Clock clock = RunFeedback::SteadyClock());
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  void Show(int showCommand = SW_SHOWNORMAL);
  // Null once the window is gone.
  HWND Handle() const { return window_; }
  HWND Control(ControlId id) const { return controls_[IndexOf(id)]; }
  HFONT Font() const { return font_; }
  // The dots per inch the window is laid out for.
  int Dpi() const { return dpi_; }
  // Null unless a run shows it now.
  const ProgressWindow* Progress() const { return session_ ? session_->Window() : nullptr; }
  const ReportList& List() const { return *list_; }
  // Carries out run with the window as its sink, as the click of Command1
  // does with RecodeRun: the window takes no input meanwhile and shows the
  // rows and the progress as the run reports them.
  void RunWith(const std::function<void()>& run);
  // Called once the window has been destroyed.
  std::function<void()> onClosed;

  const std::vector<ShownRow>& Rows() const { return list_->Rows(); }

  // RunSink
  void AddRow(const ListRow& row) override;
  void ShowCopyGroup(bool visible) override;
  void RunFailed(const RunFailure& failure) override;
  void FileFailed(const FileFailure& failure) override;
  bool Progress(std::size_t filesDone, std::size_t filesInAll) override;
  // The flush at the end of a run, carried out where the window keeps
  // painting.
  std::error_code Flush(const std::function<std::error_code()>& flush);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  void OnCreate();
  void OnCommand(int id, int code);
  void OnSize();
  void OnDpiChanged(int dpi, const RECT& suggested);
  LRESULT OnCtlColorStatic(HDC dc, HWND control);
  bool OnSetCursor(HWND control);
  void OnActivate(bool active);
  void OnClose();

  void CreateControls();
  // Every control at its designed place at the window's resolution.
  void PlaceControls();
  void SizeLabel(HWND label, const DesignedControl& designed);

  // Event handlers, one control and one event each.
  void Form1Load();
  void Form1Resize();
  void Check1Click();
  void Check2Click();
  void Check3Click();
  void Option1Click(int index);
  void Command1Click();
  void Command2Click();
  void Command3Click();
  void Label3Click();

  void OpenSite();
  void ShowRunEnd(const WindowRun::End& end);
  CheckState State(ControlId id) const;
  void SetState(ControlId id, CheckState state);
  void Toggle(ControlId id);
  std::wstring TextOf(ControlId id) const;

  WindowServices services_;
  RunFeedback::Clock clock_;
  HWND window_ = nullptr;
  int dpi_ = 96;
  HFONT font_ = nullptr;
  std::array<HWND, kControlCount> controls_{};
  std::unique_ptr<ReportList> list_;
  HWND focus_ = nullptr;
  bool loaded_ = false;

  // While a run lasts.
  std::optional<WindowRun> run_;
  std::unique_ptr<RunSession> session_;
};

}  // namespace zorvint
