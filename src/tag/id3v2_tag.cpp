#include "tag/id3v2_tag.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "tag/id3v2_text_frame.h"

namespace zorvint {
namespace {

using namespace id3v2;
using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// Tag flags.
constexpr std::uint8_t kUnsynchronised = 0x80;
constexpr std::uint8_t kExtendedHeader = 0x40;  // 2.3, 2.4
constexpr std::uint8_t kCompressed22 = 0x40;    // 2.2: the whole tag, in no defined way
constexpr std::uint8_t kFooter = 0x10;          // 2.4
// 2.3 frame flags, second byte.
constexpr std::uint8_t kCompressed23 = 0x80, kEncrypted23 = 0x40, kGrouped23 = 0x20;
// 2.4 frame format flags.
constexpr std::uint8_t kGrouped24 = 0x40, kCompressed24 = 0x08, kEncrypted24 = 0x04, kUnsynchronised24 = 0x02,
                       kDataLength24 = 0x01;
// 2.3 extended header: size[4] (6 or 10, itself not counted) flags[2] padding[4] crc[4]; 2.4:
// size[4, syncsafe, itself counted] flag-bytes[1] flags[1] ...
constexpr std::uint8_t kCrc23 = 0x80, kCrc24 = 0x20;
constexpr std::uint32_t kLargestSyncsafe = 0x0FFFFFFF;
constexpr std::uint32_t kLargest22FrameSize = 0xFFFFFF;

std::uint32_t ReadPlain(ByteSpan bytes) {
  std::uint32_t value = 0;
  for (const std::uint8_t byte : bytes) value = (value << 8) | byte;
  return value;
}

bool IsSyncsafe(ByteSpan bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte & 0x80; });
}

std::uint32_t ReadSyncsafe(ByteSpan bytes) {
  std::uint32_t value = 0;
  for (const std::uint8_t byte : bytes) value = (value << 7) | (byte & 0x7F);
  return value;
}

void PutPlain(std::uint32_t value, std::size_t width, std::uint8_t* out) {
  for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
}

void PutSyncsafe(std::uint32_t value, std::uint8_t* out) {
  for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>((value >> (7 * (3 - i))) & 0x7F);
}

// Unsynchronisation puts a 0 after every 0xFF that a 0, a byte of 0xE0 or
// above, or the end follows, so that no MPEG sync appears in the tag.
Bytes Unsynchronise(ByteSpan bytes) {
  Bytes out;
  out.reserve(bytes.size() + bytes.size() / 64 + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == 0xFF && (i + 1 == bytes.size() || bytes[i + 1] == 0 || bytes[i + 1] >= 0xE0)) out.push_back(0);
  }
  return out;
}

Bytes Resynchronise(ByteSpan bytes) {
  Bytes out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0) ++i;
  }
  return out;
}

struct Header {
  std::uint8_t major = 0, revision = 0, flags = 0;
  std::uint32_t size = 0;  // the bytes between header and footer
  bool footer = false;
  std::uint64_t Total() const { return kHeaderSize + size + (footer ? kHeaderSize : 0); }
};

Id3v2Problem ReadHeader(ByteSpan bytes, Header& header) {
  header.major = bytes[3];
  header.revision = bytes[4];
  header.flags = bytes[5];
  if (header.major < 2 || header.major > 4 || header.revision == 0xFF) return Id3v2Problem::UnsupportedVersion;
  if (!IsSyncsafe(bytes.subspan(6, 4))) return Id3v2Problem::BadHeader;
  header.size = ReadSyncsafe(bytes.subspan(6, 4));
  header.footer = header.major == 4 && (header.flags & kFooter) != 0;
  return Id3v2Problem::None;
}

bool IsTagStart(ByteSpan bytes) { return bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3'; }

struct FrameSpan {
  std::size_t start = 0, size = 0;  // in the body, header included
  std::string_view id;              // in the body too
};

// The tag's parts, its body resynchronised where the whole tag is
// unsynchronised (2.2, 2.3).
struct Layout {
  Header header;
  // The tag's own bytes, or resynchronised ones kept in storage.
  ByteSpan body;
  Bytes storage;
  std::size_t framesStart = 0;
  bool plainSizes = false;  // a 2.4 tag written with 2.3's frame sizes
  std::vector<FrameSpan> frames;

  std::size_t IdWidth() const { return header.major == 2 ? 3 : 4; }
  std::size_t FrameHeaderSize() const { return header.major == 2 ? 6 : 10; }
  bool WholeTagUnsynchronised() const { return header.major < 4 && (header.flags & kUnsynchronised); }
};

struct Problem {
  Id3v2Problem kind = Id3v2Problem::None;
  std::string frame;
  explicit operator bool() const { return kind != Id3v2Problem::None; }
};

bool IsFrameIdCharacter(std::uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'); }

// An ID as it can be shown, its other bytes as '?'.
std::string ShownId(ByteSpan bytes) {
  std::string id;
  for (const std::uint8_t byte : bytes) id.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?');
  return id;
}

// Frames one after the other up to the padding (a byte 0) or the body's end.
// clean tells whether the walk ended at the body's end or at padding that is
// zero throughout, as a walk over the frames' true sizes does.
Problem WalkFrames(const Layout& layout, bool plainSizes, std::vector<FrameSpan>& frames, bool& clean) {
  frames.clear();
  const ByteSpan body = layout.body;
  const std::size_t idWidth = layout.IdWidth(), headerSize = layout.FrameHeaderSize();
  std::size_t at = layout.framesStart;
  clean = false;
  for (; at < body.size() && body[at] != 0;) {
    const ByteSpan rest = body.subspan(at);
    const auto shown = [&] { return ShownId(rest.first(std::min(idWidth, rest.size()))); };
    if (rest.size() < headerSize) return {Id3v2Problem::FramePastTag, shown()};
    if (!std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(idWidth), IsFrameIdCharacter))
      return {Id3v2Problem::BadFrameId, shown()};
    const std::string_view id(reinterpret_cast<const char*>(rest.data()), idWidth);
    const ByteSpan sizeBytes = rest.subspan(idWidth, idWidth == 3 ? 3 : 4);
    if (layout.header.major == 4 && !plainSizes && !IsSyncsafe(sizeBytes))
      return {Id3v2Problem::FramePastTag, std::string(id)};
    const std::uint64_t size =
        layout.header.major == 4 && !plainSizes ? ReadSyncsafe(sizeBytes) : ReadPlain(sizeBytes);
    if (size > rest.size() - headerSize) return {Id3v2Problem::FramePastTag, std::string(id)};
    frames.push_back({at, headerSize + static_cast<std::size_t>(size), id});
    at += headerSize + static_cast<std::size_t>(size);
  }
  clean = std::all_of(body.begin() + static_cast<std::ptrdiff_t>(std::min(at, body.size())), body.end(),
                      [](std::uint8_t byte) { return byte == 0; });
  return {};
}

Problem ReadExtendedHeader(Layout& layout) {
  const ByteSpan body = layout.body;
  if (!(layout.header.flags & kExtendedHeader) || layout.header.major == 2) return {};
  if (layout.header.major == 3) {
    if (body.size() < 10) return {Id3v2Problem::BadExtendedHeader, {}};
    const std::uint32_t size = ReadPlain(body.first(4));
    if ((size != 6 && size != 10) || 4 + size > body.size()) return {Id3v2Problem::BadExtendedHeader, {}};
    if (body[4] & kCrc23) return {Id3v2Problem::ExtendedHeaderCrc, {}};
    layout.framesStart = 4 + size;
    return {};
  }
  if (body.size() < 6 || !IsSyncsafe(body.first(4))) return {Id3v2Problem::BadExtendedHeader, {}};
  const std::uint32_t size = ReadSyncsafe(body.first(4));
  if (size < 6 || size > body.size() || body[4] != 1) return {Id3v2Problem::BadExtendedHeader, {}};
  if (body[5] & kCrc24) return {Id3v2Problem::ExtendedHeaderCrc, {}};
  layout.framesStart = size;
  return {};
}

// Many 2.4 tags carry 2.3's plain frame sizes. Syncsafe sizes are taken
// when they lead cleanly through the frames; else plain ones when they do;
// else syncsafe ones unless they lead off the frames and plain ones do not,
// or plain ones find more frames. A tag read with plain sizes is written
// with syncsafe ones, so that it reads back the same.
Problem ReadFrames(Layout& layout) {
  bool syncsafeClean = false;
  const Problem syncsafe = WalkFrames(layout, false, layout.frames, syncsafeClean);
  if (layout.header.major != 4 || (!syncsafe && syncsafeClean)) return syncsafe;
  std::vector<FrameSpan> plain;
  bool plainClean = false;
  const Problem plainProblem = WalkFrames(layout, true, plain, plainClean);
  if (plainProblem || (!syncsafe && !plainClean && plain.size() <= layout.frames.size())) return syncsafe;
  layout.plainSizes = true;
  layout.frames = std::move(plain);
  return {};
}

Problem ReadLayout(ByteSpan tag, Layout& layout) {
  if (tag.size() < kHeaderSize || !IsTagStart(tag)) return {Id3v2Problem::BadHeader, {}};
  if (auto kind = ReadHeader(tag, layout.header); kind != Id3v2Problem::None) return {kind, {}};
  if (layout.header.Total() > tag.size()) return {Id3v2Problem::TagPastFile, {}};
  if (layout.header.major == 2 && (layout.header.flags & kCompressed22)) return {Id3v2Problem::CompressedTag, {}};
  const ByteSpan body = tag.subspan(kHeaderSize, layout.header.size);
  if (layout.WholeTagUnsynchronised()) {
    layout.storage = Resynchronise(body);
    layout.body = layout.storage;
  } else {
    layout.body = body;
  }
  if (auto problem = ReadExtendedHeader(layout)) return problem;
  return ReadFrames(layout);
}

// Where the frames the row shows and the ID3v1 tag is built from come from.
std::optional<Text> Id3v2Texts::*TextOf(std::string_view id) {
  if (id == "TIT2" || id == "TT2") return &Id3v2Texts::title;
  if (id == "TPE1" || id == "TP1") return &Id3v2Texts::artist;
  if (id == "TALB" || id == "TAL") return &Id3v2Texts::album;
  if (id == "TYER" || id == "TDRC" || id == "TYE") return &Id3v2Texts::year;
  if (id == "TRCK" || id == "TRK") return &Id3v2Texts::track;
  return nullptr;
}

Text Joined(const std::vector<Text>& values) {
  Text joined;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) joined += U"; ";
    joined += values[i];
  }
  return joined;
}

// One text or comment frame, romanized into out; false when it stays as it
// is stored.
struct FrameOutcome {
  bool changed = false;
  Problem problem;
};

FrameOutcome RecodeFrame(const Layout& layout, const FrameSpan& frame, TextRules rules, Id3v2Texts& texts, Bytes& out) {
  const FrameKind kind = KindOfFrame(frame.id);
  if (kind == FrameKind::Other) return {};
  const ByteSpan stored = layout.body.subspan(frame.start, frame.size);
  const std::size_t headerSize = layout.FrameHeaderSize();
  const std::uint8_t format = layout.header.major == 2 ? 0 : stored[9];
  std::size_t prefix = 0;
  bool unsynchronised = false;
  if (layout.header.major == 3) {
    if (format & kCompressed23) return {false, {Id3v2Problem::CompressedFrame, std::string(frame.id)}};
    if (format & kEncrypted23) return {false, {Id3v2Problem::EncryptedFrame, std::string(frame.id)}};
    prefix = (format & kGrouped23) ? 1 : 0;
  } else if (layout.header.major == 4) {
    if (format & kCompressed24) return {false, {Id3v2Problem::CompressedFrame, std::string(frame.id)}};
    if (format & kEncrypted24) return {false, {Id3v2Problem::EncryptedFrame, std::string(frame.id)}};
    prefix = ((format & kGrouped24) ? 1 : 0) + ((format & kDataLength24) ? 4 : 0);
    // The tag's flag says every frame is unsynchronised.
    unsynchronised = (format & kUnsynchronised24) || (layout.header.flags & kUnsynchronised);
  }
  if (headerSize + prefix > stored.size()) return {false, {Id3v2Problem::UnreadableText, std::string(frame.id)}};
  const ByteSpan content = stored.subspan(headerSize + prefix);
  Bytes resynchronised;
  if (unsynchronised) resynchronised = Resynchronise(content);
  const ByteSpan data = unsynchronised ? ByteSpan(resynchronised) : content;

  Bytes recoded;
  std::vector<Text> values;
  const FrameRecoding recoding = RecodeTextFrame(kind, data, recoded, values, rules);
  if (recoding == FrameRecoding::Unreadable) return {false, {Id3v2Problem::UnreadableText, std::string(frame.id)}};
  if (auto member = TextOf(frame.id); member && !(texts.*member)) texts.*member = Joined(values);
  if (recoding == FrameRecoding::Unchanged) return {};

  const Bytes written = unsynchronised ? Unsynchronise(recoded) : recoded;
  const std::size_t size = prefix + written.size();
  const bool syncsafeSize = layout.header.major == 4;
  if ((layout.header.major == 2 && size > kLargest22FrameSize) || (syncsafeSize && size > kLargestSyncsafe) ||
      size > 0xFFFFFFFFu)
    return {false, {Id3v2Problem::TooLarge, std::string(frame.id)}};
  out.assign(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(headerSize + prefix));
  const std::size_t idWidth = layout.IdWidth();
  if (layout.header.major == 2)
    PutPlain(static_cast<std::uint32_t>(size), 3, out.data() + idWidth);
  else if (syncsafeSize)
    PutSyncsafe(static_cast<std::uint32_t>(size), out.data() + idWidth);
  else
    PutPlain(static_cast<std::uint32_t>(size), 4, out.data() + idWidth);
  // The data length indicator follows the group byte and counts the data
  // before unsynchronisation.
  if (layout.header.major == 4 && (format & kDataLength24))
    PutSyncsafe(static_cast<std::uint32_t>(recoded.size()), out.data() + headerSize + ((format & kGrouped24) ? 1 : 0));
  out.insert(out.end(), written.begin(), written.end());
  return {true, {}};
}

// A frame that romanizing left as it is, byte for byte but for a plain
// size, which becomes syncsafe as in the frames around it.
Problem AppendStoredFrame(const Layout& layout, const FrameSpan& frame, Bytes& frames) {
  const auto stored = layout.body.begin() + static_cast<std::ptrdiff_t>(frame.start);
  const std::size_t at = frames.size();
  frames.insert(frames.end(), stored, stored + static_cast<std::ptrdiff_t>(frame.size));
  if (!layout.plainSizes) return {};
  const std::size_t size = frame.size - layout.FrameHeaderSize();
  if (size > kLargestSyncsafe) return {Id3v2Problem::TooLarge, std::string(frame.id)};
  PutSyncsafe(static_cast<std::uint32_t>(size), frames.data() + at + layout.IdWidth());
  return {};
}

bool IsWholeTagProblem(Id3v2Problem kind) {
  return kind != Id3v2Problem::CompressedFrame && kind != Id3v2Problem::EncryptedFrame &&
         kind != Id3v2Problem::UnreadableText;
}

void PutHeader(const Header& header, std::uint32_t size, const char* marker, Bytes& out) {
  out.insert(out.end(), marker, marker + 3);
  out.push_back(header.major);
  out.push_back(header.revision);
  out.push_back(header.flags);
  out.resize(out.size() + 4);
  PutSyncsafe(size, out.data() + out.size() - 4);
}

// The body's stored bytes for the given frames: the extended header (2.3's
// with its padding size), the frames, unsynchronised where the whole tag is.
Bytes EncodeContent(const Layout& layout, const Bytes& frames, std::uint32_t padding) {
  Bytes content;
  content.reserve(layout.framesStart + frames.size());
  content.assign(layout.body.begin(), layout.body.begin() + static_cast<std::ptrdiff_t>(layout.framesStart));
  if (layout.header.major == 3 && layout.framesStart >= 10) PutPlain(padding, 4, content.data() + 6);
  content.insert(content.end(), frames.begin(), frames.end());
  return layout.WholeTagUnsynchronised() ? Unsynchronise(content) : content;
}

// In the old tag's room when the new one fits there, else grown.
Problem LayOutTag(const Layout& layout, const Bytes& frames, std::size_t room, Bytes& tag) {
  const std::size_t fixed = kHeaderSize + (layout.header.footer ? kHeaderSize : 0);
  Bytes content;
  bool fits = false;
  if (room >= fixed) {
    // Under unsynchronisation 2.3's padding size changes the bytes it is
    // counted from; a few rounds settle it or the tag grows.
    const std::size_t available = room - fixed;
    // Only 2.3's extended header counts the padding.
    const bool paddingCounted = layout.header.major == 3 && layout.framesStart >= 10;
    std::size_t padding = 0;
    if (!paddingCounted) {
      content = EncodeContent(layout, frames, 0);
      fits = content.size() <= available;
    }
    for (int round = 0; round < 4 && !fits && paddingCounted; ++round) {
      content = EncodeContent(layout, frames, static_cast<std::uint32_t>(padding));
      if (content.size() > available) break;
      fits = available - content.size() == padding;
      padding = available - content.size();
    }
  }
  std::size_t size;
  if (fits) {
    size = room - fixed;
  } else {
    content = EncodeContent(layout, frames, kGrowthPadding);
    size = content.size() + kGrowthPadding;
    if (size > kLargestSyncsafe) return {Id3v2Problem::TooLarge, {}};
  }
  tag.clear();
  tag.reserve(fixed + size);
  PutHeader(layout.header, static_cast<std::uint32_t>(size), "ID3", tag);
  tag.insert(tag.end(), content.begin(), content.end());
  tag.resize(kHeaderSize + size, 0);
  if (layout.header.footer) PutHeader(layout.header, static_cast<std::uint32_t>(size), "3DI", tag);
  return {};
}

// Whether the new tag reads back with the same frames: 2.4's choice between
// syncsafe and plain frame sizes must not tip on the changed sizes.
bool ReadsBackAlike(const Layout& layout, const Bytes& replacement) {
  if (layout.header.major != 4) return true;
  Layout again;
  if (ReadLayout(replacement, again) || again.frames.size() != layout.frames.size()) return false;
  for (std::size_t i = 0; i < layout.frames.size(); ++i)
    if (again.frames[i].id != layout.frames[i].id) return false;
  return true;
}

}  // namespace

std::error_code ReadId3v2(BlockFile& file, std::int64_t fileLength, Id3v2Read& read) {
  read.present = false;
  read.bytes.clear();
  if (fileLength < static_cast<std::int64_t>(kHeaderSize)) return {};
  std::array<std::uint8_t, kHeaderSize> start{};
  if (auto error = file.ReadAt(0, start)) return error;
  if (!IsTagStart(start)) return {};
  read.present = true;
  read.bytes.assign(start.begin(), start.end());
  Header header;
  if (ReadHeader(start, header) != Id3v2Problem::None) return {};
  // A tag that claims more than the file holds is told from its header alone.
  if (header.Total() > static_cast<std::uint64_t>(fileLength)) return {};
  read.bytes.resize(static_cast<std::size_t>(header.Total()));
  return file.ReadAt(kHeaderSize, std::span(read.bytes).subspan(kHeaderSize));
}

Id3v2Result RecodeId3v2(std::span<const std::uint8_t> tag, std::vector<std::uint8_t>& replacement, TextRules rules) {
  replacement.clear();
  Id3v2Result result;
  if (tag.size() >= 5) {
    result.major = tag[3];
    result.revision = tag[4];
  }
  Layout layout;
  if (const Problem problem = ReadLayout(tag, layout)) {
    result.status = Id3v2Status::Kept;
    result.problem = problem.kind;
    result.frame = problem.frame;
    return result;
  }
  Problem first;
  Bytes frames;
  frames.reserve(layout.body.size());
  Bytes recoded;
  bool changed = false;
  for (const FrameSpan& frame : layout.frames) {
    const FrameOutcome outcome = RecodeFrame(layout, frame, rules, result.texts, recoded);
    if (outcome.problem && !first) first = outcome.problem;
    if (outcome.problem.kind == Id3v2Problem::TooLarge) break;
    if (outcome.changed) {
      changed = true;
      frames.insert(frames.end(), recoded.begin(), recoded.end());
    } else if (const Problem problem = AppendStoredFrame(layout, frame, frames)) {
      if (!first) first = problem;
      break;
    }
  }
  if (changed && !(first && IsWholeTagProblem(first.kind))) {
    if (const Problem problem = LayOutTag(layout, frames, tag.size(), replacement)) first = problem;
    else if (!ReadsBackAlike(layout, replacement)) first = {Id3v2Problem::AmbiguousSizes, {}};
  }
  result.problem = first.kind;
  result.frame = first.frame;
  if (first && IsWholeTagProblem(first.kind)) {
    replacement.clear();
    result.status = Id3v2Status::Kept;
    result.texts = {};
  } else if (changed) {
    result.status = Id3v2Status::Recoded;
  } else {
    result.status = first ? Id3v2Status::Kept : Id3v2Status::Unchanged;
  }
  return result;
}

std::vector<Id3v2Frame> Id3v2Frames(std::span<const std::uint8_t> tag) {
  Layout layout;
  if (ReadLayout(tag, layout)) return {};
  std::vector<Id3v2Frame> frames;
  for (const FrameSpan& frame : layout.frames) {
    const auto stored = layout.body.begin() + static_cast<std::ptrdiff_t>(frame.start);
    frames.push_back({std::string(frame.id), Bytes(stored, stored + static_cast<std::ptrdiff_t>(frame.size))});
  }
  return frames;
}

}  // namespace zorvint
