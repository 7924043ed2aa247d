#pragma once

// Small MP3-like files for window tests: a few bytes of "audio" and, if asked
// for, an ID3v1 block with fields given in UTF-8 and stored in Windows-1251.

#include <QByteArray>
#include <QString>

struct Id3v1 {
  const char* title;
  const char* artist;
  const char* album;
};

bool WriteMp3(const QString& path);
bool WriteMp3(const QString& path, const Id3v1& tag);
QByteArray ReadAll(const QString& path);
