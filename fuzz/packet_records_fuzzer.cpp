// The index record, the snippet header and the found-list record on arbitrary bytes, and on
// records made of arbitrary field values.
//
// Properties: a decoded record encodes to exactly its size and decodes back to itself; the
// one-byte fields and the texts (less their trailing blanks) are the bytes at their offsets;
// a decimal field never decodes to a negative number; a record whose values fit its fields
// decodes to the values it was encoded from.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "library/packet_records.h"

namespace {

using quill::library::DecodeDecimal;
using quill::library::EncodeDecimal;
using quill::library::FitsDecimal;
using quill::library::FoundRecord;
using quill::library::SnippetHeader;
using quill::library::SnippetIndexRecord;

// The two blank flags are compared along with the numbers, because the same number can be stored
// with or without a leading blank and a round trip has to keep that form too.
bool Same(const SnippetIndexRecord& a, const SnippetIndexRecord& b) {
  return a.mark == b.mark && a.position == b.position && a.lineCount == b.lineCount &&
         a.postitCode == b.postitCode && a.subject == b.subject && a.author == b.author &&
         a.positionBlank == b.positionBlank && a.lineCountBlank == b.lineCountBlank;
}

// Every text and number of the header takes part, so a field that moved or was cut in encoding
// shows up here even where no check looks at its raw bytes.
bool Same(const SnippetHeader& a, const SnippetHeader& b) {
  return a.author == b.author && a.subject == b.subject && a.origin == b.origin &&
         a.date == b.date && a.codeOf == b.codeOf && a.lineCount == b.lineCount &&
         a.postitCode == b.postitCode && a.byteCount == b.byteCount &&
         a.extractName == b.extractName && a.lineCountBlank == b.lineCountBlank &&
         a.byteCountBlank == b.byteCountBlank;
}

// Gives exactly `size` bytes: longer input is cut, shorter input is filled with blanks, and empty
// input becomes all blanks. Comparing against this copy requires the decoders to read a short
// record as if its missing tail were blank.
std::string Padded(std::string_view bytes, std::size_t size) {
  std::string padded(bytes.substr(0, size));
  padded.resize(size, ' ');
  return padded;
}

// The text field at `offset` as the record should hold it.
std::string TextAt(const std::string& bytes, std::size_t offset, std::size_t width) {
  // `substr` throws when the offset lies past the end, so `bytes` has to be a padded record. Only
  // trailing blanks go; leading and inner ones count as text, and a field of blanks gives an empty
  // string.
  std::string text = bytes.substr(offset, width);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Each block reads the same input from its first byte as another kind of record, so one input
// exercises all three decoders.
void DecodedRecords(std::string_view input) {
  {
    const SnippetIndexRecord record = SnippetIndexRecord::Decode(input);
    // The decoder above gets the raw input, while the expected values come from the padded copy.
    // This keeps every offset below in range even for empty input.
    const std::string bytes = Padded(input, SnippetIndexRecord::kSize);
    FUZZ_CHECK(record.mark == bytes[SnippetIndexRecord::kMarkOffset]);
    FUZZ_CHECK(record.postitCode == bytes[SnippetIndexRecord::kPostItOffset]);
    FUZZ_CHECK(record.subject == TextAt(bytes, SnippetIndexRecord::kSubjectOffset, SnippetIndexRecord::kTextWidth));
    FUZZ_CHECK(record.author == TextAt(bytes, SnippetIndexRecord::kAuthorOffset, SnippetIndexRecord::kTextWidth));
    FUZZ_CHECK(record.position >= 0 && record.lineCount >= 0);
    // The encoded bytes are not compared with the input, since arbitrary bytes need not be in the
    // form the encoder writes. What has to hold is that a second decode gives the same record.
    const std::string encoded = record.Encode();
    FUZZ_CHECK(encoded.size() == SnippetIndexRecord::kSize);
    FUZZ_CHECK(Same(SnippetIndexRecord::Decode(encoded), record));
  }
  {
    const SnippetHeader header = SnippetHeader::Decode(input);
    const std::string bytes = Padded(input, SnippetHeader::kSize);
    // Only the first text and the one at 153 are held against the raw bytes; the header's other
    // fields rest on the round trip below.
    FUZZ_CHECK(header.author == TextAt(bytes, 0, SnippetHeader::kTextWidth));
    FUZZ_CHECK(header.extractName == TextAt(bytes, 153, SnippetHeader::kExtractNameWidth));
    FUZZ_CHECK(header.lineCount >= 0 && header.byteCount >= 0);
    const std::string encoded = header.Encode();
    FUZZ_CHECK(encoded.size() == SnippetHeader::kSize);
    FUZZ_CHECK(Same(SnippetHeader::Decode(encoded), header));
  }
  {
    const FoundRecord found = FoundRecord::Decode(input);
    const std::string encoded = found.Encode();
    FUZZ_CHECK(encoded.size() == FoundRecord::kSize);
    const FoundRecord again = FoundRecord::Decode(encoded);
    FUZZ_CHECK(again.packet == found.packet && Same(again.record, found.record));
    // A found record is a packet name followed by an index record, so what remains after the
    // name's width must decode alike on its own. Padding comes before the cut because `substr`
    // would throw on input shorter than the name.
    FUZZ_CHECK(Same(found.record, SnippetIndexRecord::Decode(Padded(input, FoundRecord::kSize).substr(FoundRecord::kPacketWidth))));
  }
  // The whole input as one decimal field, however long.
  FUZZ_CHECK(DecodeDecimal(input) >= 0);
}

// A text that survives its field: at most `width` bytes, no trailing blank.
std::string FieldText(FuzzedDataProvider& provider, std::size_t width) {
  // Trailing blanks are taken off because decoding drops them: "AB  " would come back as "AB" and
  // fail the comparison. The result may be empty.
  std::string text = provider.ConsumeRandomLengthString(width);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Drops the last digit until the value fits, so every draw gives a usable number: 12345 for three
// columns without a blank goes to 1234, then 123. The loop ends only if FitsDecimal accepts one of
// the quotients, at the latest 0.
int64_t FieldNumber(FuzzedDataProvider& provider, std::size_t width, bool blank) {
  int64_t value = provider.ConsumeIntegralInRange<int64_t>(0, INT64_MAX);
  while (!FitsDecimal(value, width, blank)) value /= 10;
  return value;
}

void EncodedRecords(std::string_view input) {
  // The order of the draws below decides which input bytes feed which field, so reordering them
  // changes what saved inputs mean. Once the data runs out, the provider gives range minimums and
  // empty strings, so short input still makes complete records.
  FuzzedDataProvider provider(reinterpret_cast<const uint8_t*>(input.data()), input.size());

  // Wider than any field of the records, within the 16 digits the decoder reads at most.
  const std::size_t width = provider.ConsumeIntegralInRange<std::size_t>(1, 16);
  const bool blank = provider.ConsumeBool();
  const int64_t value = provider.ConsumeIntegralInRange<int64_t>(0, INT64_MAX);
  // A value that does not fit is skipped here, not shortened, so the encoder is called only within
  // its precondition.
  if (FitsDecimal(value, width, blank)) {
    const std::string field = EncodeDecimal(value, width, blank);
    FUZZ_CHECK(field.size() == width);
    FUZZ_CHECK(DecodeDecimal(field) == value);
    FUZZ_CHECK(quill::library::HasLeadingBlank(field) == blank);
  }

  SnippetIndexRecord record;
  record.mark = provider.ConsumeIntegral<char>();
  record.postitCode = provider.ConsumeIntegral<char>();
  // The blank flags are drawn before the numbers because FieldNumber needs them to tell how much
  // room a number has.
  record.positionBlank = provider.ConsumeBool();
  record.lineCountBlank = provider.ConsumeBool();
  record.position = FieldNumber(provider, SnippetIndexRecord::kPositionWidth, record.positionBlank);
  // The cast keeps the value only while the column width holds it within an int; a wider field
  // would make this comparison fail.
  record.lineCount = static_cast<int>(FieldNumber(provider, SnippetIndexRecord::kLineCountWidth, record.lineCountBlank));
  record.subject = FieldText(provider, SnippetIndexRecord::kTextWidth);
  record.author = FieldText(provider, SnippetIndexRecord::kTextWidth);
  FUZZ_CHECK(Same(SnippetIndexRecord::Decode(record.Encode()), record));

  FoundRecord found;
  found.packet = FieldText(provider, FoundRecord::kPacketWidth);
  // Reuses the record that has just passed its own round trip, so a failure here points to the
  // packet name or to how the two are joined.
  found.record = record;
  const FoundRecord foundAgain = FoundRecord::Decode(found.Encode());
  FUZZ_CHECK(foundAgain.packet == found.packet && Same(foundAgain.record, record));

  SnippetHeader header;
  header.postitCode = provider.ConsumeIntegral<char>();
  header.lineCountBlank = provider.ConsumeBool();
  header.byteCountBlank = provider.ConsumeBool();
  header.lineCount = static_cast<int>(FieldNumber(provider, SnippetHeader::kLineCountWidth, header.lineCountBlank));
  header.byteCount = FieldNumber(provider, SnippetHeader::kByteCountWidth, header.byteCountBlank);
  header.author = FieldText(provider, SnippetHeader::kTextWidth);
  header.subject = FieldText(provider, SnippetHeader::kTextWidth);
  header.origin = FieldText(provider, SnippetHeader::kTextWidth);
  header.date = FieldText(provider, SnippetHeader::kDateWidth);
  header.codeOf = FieldText(provider, SnippetHeader::kDateWidth);
  header.extractName = FieldText(provider, SnippetHeader::kExtractNameWidth);
  FUZZ_CHECK(Same(SnippetHeader::Decode(header.Encode()), header));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Both passes get their own view of the same bytes, so the draws of the second start from the
  // whole input whatever the first has read.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  DecodedRecords(input);
  EncodedRecords(input);
  return 0;
}
