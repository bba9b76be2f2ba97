#include "engines/restore/set_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>

#include "engines/restore_fixture.h"
#include "support/scripted_sinks.h"

namespace vornadel {
namespace {

using testing::BuiltSet;
using testing::EveryKindOfSet;
using testing::ImagePrefix;
using testing::ReadFirstHeader;
using testing::ScriptedMessages;
using testing::ScriptedPrompt;
using testing::SetRecipe;
using testing::SourceBytes;
using testing::TempDir;
using testing::WriteSet;

class SetViewTest : public ::testing::Test {
 protected:
  std::unique_ptr<SetView> Open(const BuiltSet& set, size_t block_size = 97) {
    SetViewParams params;
    params.parts = set.parts;
    params.reference = ReadFirstHeader(set.parts.folder + set.names[0]);
    params.block_size = block_size;
    return SetView::Open(params, messages_, prompt_, refusal_);
  }
  // Reads [offset, offset + n) in one call: the bytes, or nullopt when the read failed.
  static std::optional<std::string> ReadAt(SetView& view, uint64_t offset, size_t n) {
    std::string out(n, '\0');
    const SetView::ReadResult r = view.Read(offset, reinterpret_cast<uint8_t*>(out.data()), n);
    if (r.failed) return std::nullopt;
    out.resize(r.count);
    return out;
  }
  static std::string ReadAll(SetView& view, size_t chunk) {
    std::string all;
    while (auto part = ReadAt(view, all.size(), chunk)) {
      if (part->empty()) break;
      all += *part;
    }
    return all;
  }
  void Damage(const std::string& name, size_t from_end) {
    std::string bytes = dir_.Read(name);
    bytes[bytes.size() - from_end] ^= 0x40;
    dir_.Write(name, bytes);
  }

  TempDir dir_;
  ScriptedMessages messages_;
  ScriptedPrompt prompt_;
  SetViewRefusal refusal_ = SetViewRefusal::None;
};

// Every kind of set reads back as its source, whole in several chunk sizes and at random
// places, and every piece is checked exactly once however often it is read.
TEST_F(SetViewTest, EveryKindOfSetReadsAsItsSource) {
  const auto [plain, camouflage, wrapped, protected_set] = EveryKindOfSet();
  SetRecipe protected_wrapped = protected_set;
  protected_wrapped.wrap = true;
  protected_wrapped.extension = ".bmp";
  protected_wrapped.prefixes = {ImagePrefix(1500)};
  const std::pair<const char*, SetRecipe> cases[] = {{"plain", plain},
                                                     {"camouflage", camouflage},
                                                     {"wrapped", wrapped},
                                                     {"protected", protected_set},
                                                     {"protected wrapped", protected_wrapped}};
  const std::string source = SourceBytes(10'000);
  std::mt19937 random(11);
  for (const auto& [label, recipe] : cases) {
    SCOPED_TRACE(label);
    TempDir folder;
    const BuiltSet set = WriteSet(folder, source, {3000, 0, 2500, 4500}, recipe);
    messages_.shown.clear();
    prompt_.answer = Cp932String::FromUtf8OrThrow("あお");
    auto view = Open(set);
    ASSERT_TRUE(view) << static_cast<int>(refusal_);
    EXPECT_EQ(view->file_name(), "data.bin");
    EXPECT_EQ(view->size(), 10'000);
    for (size_t chunk : {1u, 333u, 4096u, 20'000u}) EXPECT_TRUE(ReadAll(*view, chunk) == source);
    for (int i = 0; i < 200; ++i) {
      const size_t offset = random() % source.size();
      const size_t n = 1 + random() % 3000;
      auto part = ReadAt(*view, offset, n);
      ASSERT_TRUE(part);
      ASSERT_TRUE(*part == source.substr(offset, n)) << offset << "+" << n;
    }
    EXPECT_EQ(ReadAt(*view, 10'000, 10), std::string());
    for (size_t i = 0; i < set.names.size(); ++i) EXPECT_EQ(view->checks_of(i), 1) << i;
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{});
  }
}

// A wrapped payload of several MiB: reads anywhere in it walk from the nearest checkpoint or
// from where the previous read ended, and give the source bytes.
TEST_F(SetViewTest, LargeWrappedPieceReadsAtRandomPlaces) {
  SetRecipe recipe;
  recipe.wrap = true;
  const std::string source = SourceBytes(3'500'000, 5);
  const BuiltSet set = WriteSet(dir_, source, {3'400'000, 100'000}, recipe);
  auto view = Open(set, 64 << 10);
  ASSERT_TRUE(view);
  std::mt19937 random(3);
  for (int i = 0; i < 60; ++i) {
    const size_t offset = random() % source.size();
    const size_t n = 1 + random() % 200'000;
    auto part = ReadAt(*view, offset, n);
    ASSERT_TRUE(part);
    ASSERT_TRUE(*part == source.substr(offset, n)) << offset << "+" << n;
  }
  EXPECT_TRUE(ReadAll(*view, 128 << 10) == source);
  EXPECT_EQ(view->checks_of(0), 1);
}

// A damaged piece fails only for its own range, is reported once, and a read running into it
// stops at its start; a missing piece likewise, and the pieces after it are placed from the
// end of the file.
TEST_F(SetViewTest, UnusablePiecesFailOnlyForTheirRange) {
  const std::string source = SourceBytes(9'000);
  const BuiltSet set = WriteSet(dir_, source, {2000, 3000, 4000}, SetRecipe{});
  Damage(set.names[1], 10);
  {
    auto view = Open(set);
    ASSERT_TRUE(view);
    EXPECT_TRUE(ReadAt(*view, 0, 2000) == source.substr(0, 2000));
    EXPECT_FALSE(ReadAt(*view, 2000, 10));
    EXPECT_FALSE(ReadAt(*view, 4999, 1));
    EXPECT_TRUE(ReadAt(*view, 1990, 100) == source.substr(1990, 10));
    EXPECT_TRUE(ReadAt(*view, 5000, 4000) == source.substr(5000));
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{"data.001 のＣＲＣが違います"});
  }
  messages_.shown.clear();
  std::filesystem::remove(dir_.path(set.names[1]));
  {
    auto view = Open(set);
    ASSERT_TRUE(view);
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{"data.001 が見つかりません"});
    EXPECT_TRUE(ReadAt(*view, 0, 9000) == source.substr(0, 2000));
    EXPECT_FALSE(ReadAt(*view, 2500, 10));
    EXPECT_TRUE(ReadAt(*view, 5000, 4000) == source.substr(5000));
  }
}

// Two unusable pieces: a sound piece between them has no known place and fails too.
TEST_F(SetViewTest, APieceBetweenTwoMissingOnesCannotBePlaced) {
  const std::string source = SourceBytes(10'000);
  const BuiltSet set = WriteSet(dir_, source, {1000, 2000, 3000, 4000}, SetRecipe{});
  std::filesystem::remove(dir_.path(set.names[0]));
  std::filesystem::remove(dir_.path(set.names[2]));
  SetViewParams params;
  params.parts = set.parts;
  params.reference = set.first_header;
  auto view = SetView::Open(params, messages_, prompt_, refusal_);
  ASSERT_TRUE(view);
  EXPECT_EQ(messages_.texts(),
            (std::vector<std::string>{
                "data.000 が見つかりません", "data.002 が見つかりません",
                "data.001 の位置が分かりません（前後の分割ファイルが使えないため）"}));
  EXPECT_FALSE(ReadAt(*view, 0, 10));
  EXPECT_FALSE(ReadAt(*view, 1500, 10));
  EXPECT_TRUE(ReadAt(*view, 6000, 4000) == source.substr(6000));
}

TEST_F(SetViewTest, RefusesWhatCannotBeShown) {
  const std::string source = SourceBytes(5'000);
  SetRecipe protected_set;
  protected_set.question = "q";
  protected_set.answer = "right";
  SetRecipe wrong_size;
  wrong_size.edit_header = [](size_t, Header& h) { h.source_size += 1; };
  SetRecipe bad_name;
  bad_name.source_name = "..";
  struct Case {
    const char* label;
    SetRecipe recipe;
    std::optional<Cp932String> answer;
    SetViewRefusal refusal;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"wrong answer",
       protected_set,
       Cp932String("wrong"),
       SetViewRefusal::WrongAnswer,
       {"パスワードが違います"}},
      {"cancelled", protected_set, std::nullopt, SetViewRefusal::AnswerCancelled, {}},
      {"sizes",
       wrong_size,
       std::nullopt,
       SetViewRefusal::SizeDiffers,
       {"data.bin のファイルサイズが違います"}},
      {"name",
       bad_name,
       std::nullopt,
       SetViewRefusal::BadName,
       {"復元ファイル名が正しくありません : .."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir folder;
    const BuiltSet set = WriteSet(folder, source, {2000, 3000}, c.recipe);
    ScriptedMessages messages;
    ScriptedPrompt prompt;
    prompt.answer = c.answer;
    SetViewParams params;
    params.parts = set.parts;
    params.reference = set.first_header;
    SetViewRefusal refusal = SetViewRefusal::None;
    EXPECT_FALSE(SetView::Open(params, messages, prompt, refusal));
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(messages.texts(), c.texts);
  }
  // Only a first piece opens a set.
  const BuiltSet set = WriteSet(dir_, source, {2000, 3000}, SetRecipe{});
  SetViewParams params;
  params.parts = set.parts;
  params.reference = ReadFirstHeader(dir_.path(set.names[1]));
  EXPECT_FALSE(SetView::Open(params, messages_, prompt_, refusal_));
  EXPECT_EQ(refusal_, SetViewRefusal::NotFirstPiece);
}

// A piece rewritten after its check, or replaced by another file while the view keeps the checked
// one open, is checked again before it serves another byte.
TEST_F(SetViewTest, ARewrittenPieceIsCheckedAgain) {
  const std::string source = SourceBytes(6'000);
  const std::pair<const char*, std::function<void(const std::string&)>> changes[] = {
      {"rewritten in place",
       [&](const std::string& name) {
         Damage(name, 1);
         std::filesystem::last_write_time(
             dir_.path(name),
             std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
       }},
      {"replaced",
       [&](const std::string& name) {
         std::string bytes = dir_.Read(name);
         bytes[bytes.size() - 1] ^= 0x40;
         dir_.Write("replacement", bytes);
         std::filesystem::rename(dir_.path("replacement"), dir_.path(name));
       }},
  };
  for (const auto& [label, change] : changes) {
    SCOPED_TRACE(label);
    const BuiltSet set = WriteSet(dir_, source, {3000, 3000}, SetRecipe{});
    auto view = Open(set);
    ASSERT_TRUE(view);
    EXPECT_TRUE(ReadAt(*view, 3000, 100) == source.substr(3000, 100));
    change(set.names[1]);
    EXPECT_FALSE(ReadAt(*view, 3000, 100));
    EXPECT_FALSE(view->PlainExtent(3000, 100));
    EXPECT_EQ(view->checks_of(1), 2);
    EXPECT_TRUE(ReadAt(*view, 0, 3000) == source.substr(0, 3000));
  }
}

// More pieces than stay open between reads: reading them in turn, backwards and at random places
// opens again the files that were closed, serves the source bytes and checks each piece once. A
// place handed out in a piece file stays readable while the caller holds it, even once the view
// has closed that piece for itself.
TEST_F(SetViewTest, PiecesReadAfterManyOthersServeTheirBytes) {
  const std::string source = SourceBytes(9'000);
  const BuiltSet set = WriteSet(dir_, source, std::vector<size_t>(9, 1000), SetRecipe{});
  auto view = Open(set);
  ASSERT_TRUE(view);
  const std::optional<SetView::Extent> first = view->PlainExtent(0, 1000);
  ASSERT_TRUE(first);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_TRUE(ReadAt(*view, i * 1000, 1000) == source.substr(i * 1000, 1000)) << i;
  }
  for (size_t i = 9; i-- > 0;) {
    EXPECT_TRUE(ReadAt(*view, i * 1000 + 500, 1000) == source.substr(i * 1000 + 500, 1000)) << i;
  }
  std::mt19937 random(7);
  for (int i = 0; i < 100; ++i) {
    const size_t offset = random() % source.size();
    const size_t n = 1 + random() % 2500;
    ASSERT_TRUE(ReadAt(*view, offset, n) == source.substr(offset, n)) << offset << "+" << n;
  }
  std::string held(1000, '\0');
  EXPECT_EQ(first->file->ReadAt(first->position, held.data(), held.size()), held.size());
  EXPECT_TRUE(held == source.substr(0, 1000));
  for (size_t i = 0; i < set.names.size(); ++i) EXPECT_EQ(view->checks_of(i), 1) << i;
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{});
}

// Restored bytes that lie unchanged in a piece file are handed out as a place in it, up to the
// end of that piece and only once the piece has been checked; bytes that must be unwrapped or
// unscrambled, bytes of a damaged piece and the end of the file are not.
TEST_F(SetViewTest, PlainExtentsPointAtCheckedBytesInThePieceFiles) {
  const auto [plain, camouflage, wrapped, protected_set] = EveryKindOfSet();
  // Which pieces hand out places: all, none, or all but the scrambled or damaged one.
  struct Case {
    const char* label;
    SetRecipe recipe;
    bool damage_second = false;
    std::vector<bool> plain;
  };
  const Case cases[] = {{"plain", plain, false, {true, true, true}},
                        {"camouflage", camouflage, false, {true, true, true}},
                        {"wrapped", wrapped, false, {false, false, false}},
                        {"protected", protected_set, false, {false, true, true}},
                        {"damaged second piece", plain, true, {true, false, true}}};
  const std::string source = SourceBytes(10'000);
  const std::vector<size_t> sizes = {3000, 2500, 4500};
  const size_t ends[] = {3000, 5500, 10'000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir folder;
    const BuiltSet set = WriteSet(folder, source, sizes, c.recipe);
    if (c.damage_second) {
      std::string bytes = folder.Read(set.names[1]);
      bytes[bytes.size() - 10] ^= 0x40;
      folder.Write(set.names[1], bytes);
    }
    prompt_.answer = Cp932String::FromUtf8OrThrow("あお");
    auto view = Open(set);
    ASSERT_TRUE(view);
    for (size_t offset : {0u, 2999u, 3000u, 5000u, 5500u, 9999u}) {
      SCOPED_TRACE(offset);
      const size_t piece = offset < 3000 ? 0 : offset < 5500 ? 1 : 2;
      const std::optional<SetView::Extent> extent = view->PlainExtent(offset, 4000);
      EXPECT_EQ(view->checks_of(piece), 1);
      ASSERT_EQ(extent.has_value(), c.plain[piece]);
      if (!extent) continue;
      EXPECT_EQ(extent->count, std::min<size_t>(4000, ends[piece] - offset));
      std::string bytes(extent->count, '\0');
      EXPECT_EQ(extent->file->ReadAt(extent->position, bytes.data(), bytes.size()), bytes.size());
      EXPECT_TRUE(bytes == source.substr(offset, extent->count));
    }
    EXPECT_FALSE(view->PlainExtent(10'000, 10));
    for (size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(view->checks_of(i), 1) << i;
  }
}

// When every piece has been read, a whole-file CRC-16 that does not match is reported once.
TEST_F(SetViewTest, WholeFileCrcIsComparedOnceEveryPieceWasChecked) {
  const std::string source = SourceBytes(6'000);
  SetRecipe recipe;
  recipe.edit_header = [](size_t, Header& h) { h.file_crc ^= 1; };
  const BuiltSet set = WriteSet(dir_, source, {3000, 3000}, recipe);
  auto view = Open(set);
  ASSERT_TRUE(view);
  EXPECT_TRUE(ReadAt(*view, 0, 3000) == source.substr(0, 3000));
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_TRUE(ReadAll(*view, 1000) == source);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"data.bin のＣＲＣが違います"});
}

}  // namespace
}  // namespace vornadel
