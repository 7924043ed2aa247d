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
#include "ui/form/run_feedback.h"
#include "ui/win32/progress_window.h"
#include "ui/win32/window_services.h"

namespace zorvint {

// The program's window on the Win32 API: the controls of the designed table,
// each event handed to the model or the run. During a run it is the run's
// sink. Its list is owner-data over the window's own rows, so a long list
// costs the list control nothing per row.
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
  // A control of the table by its designed name.
  HWND Control(std::string_view name) const;
  HFONT Font() const { return font_; }
  // Null unless a run shows it now.
  const ProgressWindow* Progress() const { return progress_.get(); }
  // Carries out run with the window as its sink, as the click of Command1
  // does with RecodeRun: the window takes no input meanwhile and shows the
  // rows and the progress as the run reports them.
  void RunWith(const std::function<void()>& run);
  // Called once the window has been destroyed.
  std::function<void()> onClosed;

  struct Row {
    std::array<std::wstring, 4> columns;
    bool failed = false;
  };
  const std::vector<Row>& Rows() const { return rows_; }

  // RunSink
  void AddRow(const ListRow& row) override;
  void ShowCopyGroup(bool visible) override;
  void RunFailed(const RunFailure& failure) override;
  void FileFailed(const FileFailure& failure) override;
  bool Progress(std::size_t filesDone, std::size_t filesInAll) override;
  std::error_code Flush(const std::function<std::error_code()>& flush);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  void OnCreate();
  void OnCommand(int id, int code);
  LRESULT OnNotify(const NMHDR& header);
  void OnSize();
  LRESULT OnCtlColorStatic(HDC dc, HWND control);
  bool OnSetCursor(HWND control);
  void OnActivate(bool active);
  void OnClose();

  void CreateControls();
  void SizeLabel(HWND label, const DesignedControl& designed);
  void AddColumns();
  LRESULT ListCustomDraw(NMLVCUSTOMDRAW& draw);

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
  void ShowNewRows();
  void PumpMessages();
  CheckState State(std::string_view name) const;
  void SetState(std::string_view name, CheckState state);
  std::wstring TextOf(std::string_view name) const;

  WindowServices services_;
  RunFeedback::Clock clock_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HIMAGELIST rowIcons_ = nullptr;
  // In the order of Controls().
  std::vector<HWND> controls_;
  HWND focus_ = nullptr;
  bool loaded_ = false;

  std::vector<Row> rows_;
  std::size_t rowsShown_ = 0;

  // While a run lasts.
  std::optional<RunFeedback> feedback_;
  std::unique_ptr<ProgressWindow> progress_;
  std::size_t failedFiles_ = 0;
  bool closeWhenRunEnds_ = false;
};

}  // namespace zorvint
