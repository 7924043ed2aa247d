#pragma once

// The window's test classes, run one after another by one program.

#include <QObject>
#include <memory>

std::unique_ptr<QObject> MakeForm1Test();
std::unique_ptr<QObject> MakeFolderChooserTest();
std::unique_ptr<QObject> MakeReportListTest();
std::unique_ptr<QObject> MakeRunSessionTest();
std::unique_ptr<QObject> MakeTextConversionTest();
