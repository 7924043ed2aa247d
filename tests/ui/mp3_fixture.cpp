/*
 * Builds test files in memory and writes them out in one go, or reads a file back whole. The
 * tagged form puts the tag block after the audio.
 */
#include "mp3_fixture.h"

#include <QFile>

#include "tag_bytes.h"
#include "translit/encoding.h"

namespace {

using zorvint::testing::Bytes;

std::string Cp1251(const char* utf8) { return zorvint::EncodeCp1251(QString::fromUtf8(utf8).toStdU32String()); }

// Replaces a file already there. A short write counts as failure, not just a failed open.
bool Write(const QString& path, const Bytes& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  return file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

}  // namespace

bool WriteMp3(const QString& path) { return Write(path, zorvint::testing::AudioBytes(1000)); }

bool WriteMp3(const QString& path, const Id3v1& tag) {
  using namespace zorvint::testing;
  return Write(path, Concat(AudioBytes(1000), TagBlock(Cp1251(tag.title), Cp1251(tag.artist), Cp1251(tag.album))));
}

// A file that cannot be opened reads as empty.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
