// The expansion arena and the types on it: a list copy shares its elements
// but never sees the other copy's appends, insert and erase leave copies
// alone, texts are copied in, and a scope's arena goes when the scope closes.
#include "platform/arena.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/tokens.h"

namespace tarvex {
namespace {

std::vector<int> items(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

TEST(ListTest, CopiesAppendIntoBlocksOfTheirOwn) {
  ArenaScope scope;
  List<int> a;
  a.reserve(8);
  a.push_back(1);
  a.push_back(2);
  List<int> b = a;
  b.push_back(3);
  a.push_back(4);
  b.push_back(5);
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(items(b), (std::vector<int>{1, 2, 3, 5}));
  // A list that was shortened appends into a block of its own too.
  List<int> c = b;
  c.pop_back();
  c.push_back(9);
  EXPECT_EQ(items(b), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(items(c), (std::vector<int>{1, 2, 3, 9}));
  c.clear();
  c.push_back(6);
  EXPECT_EQ(items(b), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(items(c), (std::vector<int>{6}));
}

TEST(ListTest, InsertAndEraseLeaveCopiesAlone) {
  ArenaScope scope;
  List<int> a{1, 2, 3, 4};
  List<int> b = a;
  b.erase(b.begin() + 1, b.begin() + 3);
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(items(b), (std::vector<int>{1, 4}));
  List<int> c = a;
  int more[] = {7, 8};
  c.insert(c.begin() + 1, more, more + 2);
  c.insert(c.begin(), 0);
  c.insert(c.end(), 9);
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(items(c), (std::vector<int>{0, 1, 7, 8, 2, 3, 4, 9}));
  int* after = c.erase(c.begin() + 7);
  EXPECT_EQ(after, c.end());
  EXPECT_THROW(c.at(7), std::out_of_range);
}

TEST(ListTest, InsertAndEraseInTheMiddleMakeABlockThatAppendsInPlace) {
  ArenaScope scope;
  struct Case {
    const char* what;
    std::vector<int> before;
    std::size_t at;
    std::size_t erase;
    std::vector<int> insert;
    std::vector<int> after;
  };
  const Case cases[] = {
      {"erase a prefix", {1, 2, 3, 4, 5}, 0, 2, {}, {3, 4, 5}},
      {"erase a suffix", {1, 2, 3, 4, 5}, 3, 2, {}, {1, 2, 3}},
      {"erase the middle", {1, 2, 3, 4, 5}, 1, 3, {}, {1, 5}},
      {"erase everything", {1, 2, 3}, 0, 3, {}, {}},
      {"insert at the front", {1, 2, 3}, 0, 0, {8, 9}, {8, 9, 1, 2, 3}},
      {"insert before the last", {1, 2, 3}, 2, 0, {8, 9, 10}, {1, 2, 8, 9, 10, 3}},
      {"insert nothing", {1, 2, 3}, 1, 0, {}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    List<int> original(c.before.data(), c.before.data() + c.before.size());
    List<int> list = original;
    const int* pos = list.begin() + c.at;
    const int* made = c.erase > 0
                          ? list.erase(pos, pos + c.erase)
                          : list.insert(pos, c.insert.data(), c.insert.data() + c.insert.size());
    // The position where the change was, in the list's new block.
    EXPECT_EQ(made, list.begin() + c.at);
    EXPECT_EQ(items(list), c.after);
    // The new block is the list's own: appends grow it where it is, and
    // the list it came from never sees them.
    const int* block = list.data();
    list.push_back(42);
    if (!c.after.empty()) {
      EXPECT_EQ(list.data(), block);
    }
    list.push_back(43);
    std::vector<int> appended = c.after;
    appended.push_back(42);
    appended.push_back(43);
    EXPECT_EQ(items(list), appended);
    EXPECT_EQ(items(original), c.before);
  }
  // The list's own elements, and a range that is no pointer, go in the middle.
  List<int> a{1, 2, 3};
  a.insert(a.begin() + 1, a.begin(), a.end());
  EXPECT_EQ(items(a), (std::vector<int>{1, 1, 2, 3, 2, 3}));
  std::vector<int> more{7, 8};
  a.insert(a.begin() + 2, more.begin(), more.end());
  EXPECT_EQ(items(a), (std::vector<int>{1, 1, 7, 8, 2, 3, 2, 3}));
}

TEST(ListTest, GrowsFromEveryStartAndKeepsAnAppendedElementOfItself) {
  ArenaScope scope;
  for (int start : {0, 1, 4, 5, 1000}) {
    List<int> list;
    for (int i = 0; i < start; ++i) list.push_back(i);
    for (int i = 0; i < 3000; ++i)
      list.push_back(start == 0 ? i : list[static_cast<std::size_t>(i)]);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(start) + 3000u);
    EXPECT_EQ(list.back(), start == 0 ? 2999 : (3000 - 1) % start);
  }
  List<std::uint64_t> big;
  big.resize(200000);
  EXPECT_EQ(big[199999], 0u);
}

// Fills a fresh list of T with `n` elements and checks what an expansion's
// arena and the permanent one must agree on: the elements, the block's
// alignment, and a first block that holds four without moving.
template <class T>
void check_first_blocks(const char* what) {
  SCOPED_TRACE(what);
  for (int n : {1, 2, 4, 5, 9}) {
    SCOPED_TRACE(n);
    List<T> list;
    const T* first_block = nullptr;
    for (int i = 0; i < n; ++i) {
      T value{};
      value.tag = static_cast<decltype(value.tag)>(i + 1);
      list.push_back(value);
      if (i == 0) first_block = list.data();
      if (i < 4) {
        EXPECT_EQ(list.data(), first_block);
      }
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.data()) % alignof(T), 0u);
    }
    ASSERT_EQ(list.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(static_cast<int>(list[static_cast<std::size_t>(i)].tag), i + 1);
    // A copy's append and the list's own next one do not see each other,
    // from a first block as from any other.
    List<T> copy = list;
    T extra{};
    extra.tag = 100;
    copy.push_back(extra);
    T own{};
    own.tag = 50;
    list.push_back(own);
    ASSERT_EQ(copy.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(static_cast<int>(copy.back().tag), 100);
    EXPECT_EQ(static_cast<int>(list.back().tag), 50);
    EXPECT_EQ(static_cast<int>(copy[0].tag), 1);
  }
}

struct ByteItem {
  char tag;
};
struct WideItem {
  alignas(16) std::uint64_t tag;
  std::uint64_t rest[3];
};
struct LargeItem {
  std::uint32_t tag;
  char rest[140];
};

TEST(ListTest, FirstBlocksAgreeInAnExpansionAndInThePermanentArena) {
  for (bool in_scope : {true, false}) {
    SCOPED_TRACE(in_scope ? "an expansion's arena" : "the permanent arena");
    if (in_scope) {
      ArenaScope scope;
      check_first_blocks<ByteItem>("1-byte elements");
      check_first_blocks<WideItem>("16-byte aligned elements");
      check_first_blocks<LargeItem>("144-byte elements");
    } else {
      check_first_blocks<ByteItem>("1-byte elements");
      check_first_blocks<WideItem>("16-byte aligned elements");
      check_first_blocks<LargeItem>("144-byte elements");
    }
  }
  // A first request for more than four elements gets all its room at once.
  ArenaScope scope;
  List<int> many;
  many.reserve(6);
  const int* block = many.data();
  for (int i = 0; i < 6; ++i) many.push_back(i);
  EXPECT_EQ(many.data(), block);
  EXPECT_EQ(items(many), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Reserves `want` elements of T as a list's first request, with the text
// `after` made right behind the block, fills them, and checks that the room
// came at once, aligned, and that filling it touched nothing behind it.
template <class T>
void check_first_request(std::size_t want) {
  SCOPED_TRACE(want);
  List<T> list;
  list.reserve(want);
  const T* block = list.data();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(T), 0u);
  Text after(std::string_view("behind the block"));
  for (std::size_t i = 0; i < want; ++i) {
    T value{};
    value.tag = static_cast<decltype(value.tag)>(i % 100 + 1);
    list.push_back(value);
  }
  EXPECT_EQ(list.data(), block);
  EXPECT_EQ(after, "behind the block");
  ASSERT_EQ(list.size(), want);
  for (std::size_t i = 0; i < want; ++i) {
    ASSERT_EQ(static_cast<std::size_t>(list[i].tag), i % 100 + 1);
  }
  // One more moves the list on; a copy's append stays the copy's.
  List<T> copy = list;
  T extra{};
  extra.tag = 100;
  copy.push_back(extra);
  list.push_back(T{});
  EXPECT_EQ(static_cast<int>(copy.back().tag), 100);
  EXPECT_EQ(static_cast<int>(list.back().tag), 0);
}

TEST(ListTest, AFirstRequestGetsItsRoomAtOnceOfEverySize) {
  // Sizes on either side of the first block's usual room and of the largest
  // first block taken without the general path, and one larger than an
  // arena's first block; in an arena with no block yet, in one whose block
  // is in use, and in the permanent arena.
  const std::size_t wants[] = {1, 4, 5, 1023, 1024, 1025, 6000};
  for (int where = 0; where < 3; ++where) {
    SCOPED_TRACE(where);
    for (std::size_t want : wants) {
      if (where == 2) {
        check_first_request<WideItem>(want);
        check_first_request<LargeItem>(want);
        continue;
      }
      ArenaScope scope;
      if (where == 1) Text in_use(std::string_view("x"));
      check_first_request<ByteItem>(want);
      check_first_request<WideItem>(want);
      check_first_request<LargeItem>(want);
    }
  }
}

TEST(ListTest, RangeAppendsLeaveCopiesAloneAndMayTakeTheListsOwnElements) {
  ArenaScope scope;
  List<int> a{1, 2, 3};
  List<int> b = a;
  int more[] = {7, 8, 9};
  // Into a block of its own: the copy shares the first three elements.
  b.insert(b.end(), more, more + 3);
  a.insert(a.end(), more, more + 1);
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 7}));
  EXPECT_EQ(items(b), (std::vector<int>{1, 2, 3, 7, 8, 9}));
  // The list's own elements, appended while it grows again and again.
  for (int round = 0; round < 6; ++round) a.insert(a.end(), a.begin(), a.end());
  ASSERT_EQ(a.size(), 4u * 64u);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], (std::vector<int>{1, 2, 3, 7})[i % 4]);
  // An empty range, and a range into an empty list.
  List<int> c;
  c.insert(c.end(), more, more);
  EXPECT_TRUE(c.empty());
  List<int> d(b.begin() + 2, b.end());
  EXPECT_EQ(items(d), (std::vector<int>{3, 7, 8, 9}));
  d.push_back(4);
  EXPECT_EQ(items(b), (std::vector<int>{1, 2, 3, 7, 8, 9}));
}

TEST(TextTest, CopiesItsCharactersAndComparesByThem) {
  ArenaScope scope;
  std::string source = "serde";
  Text t(source);
  source[0] = 'X';
  EXPECT_EQ(t, "serde");
  EXPECT_NE(t, source);
  EXPECT_EQ(std::string("r#") + t, "r#serde");
  EXPECT_TRUE(Text().empty());
  EXPECT_EQ(Text(""), Text());
  EXPECT_EQ(std::string(Text("abc").substr(1)), "bc");
}

TEST(TextTest, ALiteralIsAViewOfItsOwnCharacters) {
  static const char kWord[] = "where";
  Text word = Text::literal(kWord);
  EXPECT_EQ(word.data(), kWord);
  EXPECT_EQ(word.size(), 5u);
  EXPECT_EQ(word, "where");
  EXPECT_TRUE(Text::literal("").empty());
  // The fixed words of new nodes are such views, and read as the word.
  EXPECT_EQ(Ident(Text::literal("_")).text, "_");
}

TEST(ArenaTest, ScopesNestAndStaticsGoToArenasOfTheirOwn) {
  Arena* outer = &current_arena();
  EXPECT_EQ(outer, &permanent_arena());
  {
    ArenaScope a;
    Arena* first = &current_arena();
    EXPECT_NE(first, outer);
    {
      ArenaScope b;
      EXPECT_NE(&current_arena(), first);
      Arena* inner = &current_arena();
      Text kept = made_permanent([&] {
        EXPECT_NE(&current_arena(), inner);
        EXPECT_NE(&current_arena(), &permanent_arena());
        return Text("kept");
      });
      EXPECT_EQ(&current_arena(), inner);
      EXPECT_EQ(kept, "kept");
    }
    EXPECT_EQ(&current_arena(), first);
    // Allocations larger than a block get blocks of their own.
    char* big = arena_array<char>(4 * 1024 * 1024);
    big[4 * 1024 * 1024 - 1] = 'z';
    EXPECT_EQ(big[4 * 1024 * 1024 - 1], 'z');
  }
  EXPECT_EQ(&current_arena(), outer);
}

// Statics built on two threads at once, each needing a static the other
// builds, finish: building one holds no lock the other waits for.
TEST(ArenaTest, StaticsBuiltOnTwoThreadsAtOnceDoNotWaitForEachOther) {
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> ready{0};
    auto build = [&](int n) {
      return made_permanent([&] {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        List<int> list;
        for (int i = 0; i < 1000; ++i) list.push_back(i * n);
        return list;
      });
    };
    List<int> a, b;
    std::thread t([&] { a = build(1); });
    b = build(2);
    t.join();
    ASSERT_EQ(a.size(), 1000u);
    ASSERT_EQ(b.size(), 1000u);
    EXPECT_EQ(a[999], 999);
    EXPECT_EQ(b[999], 1998);
  }
}

// Blocks a closed scope gave back serve the scopes opened after it, on any
// thread: no block may serve two open scopes at once, and whatever a scope
// finds in a block it was given is no concern of its lists and texts.
TEST(ArenaTest, ReleasedBlocksServeLaterScopesOnEveryThreadOneAtATime) {
  std::atomic<int> faults{0};
  auto run = [&](std::uint64_t thread) {
    for (std::uint64_t round = 0; round < 200; ++round) {
      ArenaScope scope;
      // Enough for an arena's first two blocks and more.
      List<std::uint64_t> list;
      for (std::uint64_t i = 0; i < 6000; ++i) list.push_back(thread << 32 | round << 16 | i);
      Text text(std::string(100, static_cast<char>('a' + thread)));
      for (std::uint64_t i = 0; i < 6000; ++i) {
        if (list[i] != (thread << 32 | round << 16 | i)) faults.fetch_add(1);
      }
      if (text != std::string(100, static_cast<char>('a' + thread))) faults.fetch_add(1);
    }
  };
  std::thread others[3] = {std::thread(run, 1), std::thread(run, 2), std::thread(run, 3)};
  run(0);
  for (std::thread& t : others) t.join();
  EXPECT_EQ(faults.load(), 0);
}

}  // namespace
}  // namespace tarvex
