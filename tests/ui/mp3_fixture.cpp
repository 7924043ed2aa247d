#include "mp3_fixture.h"

#include <QFile>
#include <algorithm>

#include "translit/encoding.h"

namespace {

// ID3v1: "TAG" title[30] artist[30] album[30] year[4] comment[30] genre[1]
constexpr int kTitle = 3, kArtist = 33, kAlbum = 63, kTextWidth = 30;

void Put(QByteArray& block, int offset, const char* utf8) {
  const std::string bytes = zorvint::EncodeCp1251(QString::fromUtf8(utf8).toStdU32String());
  const qsizetype width = std::min<qsizetype>(static_cast<qsizetype>(bytes.size()), kTextWidth);
  block.replace(offset, width, bytes.data(), width);
}

bool Write(const QString& path, const QByteArray& tail) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray audio(1000, '\x55');
  return file.write(audio) == audio.size() && file.write(tail) == tail.size();
}

}  // namespace

bool WriteMp3(const QString& path) { return Write(path, {}); }

bool WriteMp3(const QString& path, const Id3v1& tag) {
  QByteArray block(128, '\0');
  block.replace(0, 3, "TAG");
  Put(block, kTitle, tag.title);
  Put(block, kArtist, tag.artist);
  Put(block, kAlbum, tag.album);
  return Write(path, block);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
