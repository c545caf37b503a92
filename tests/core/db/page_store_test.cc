/*
 * Checks PageStore. It cuts a byte image into pages of a given size and keeps each distinct page
 * once across all the images it has stored. A page is freed once no PagedImage still holds it. The
 * tests cover exact read-back, sharing and freeing as seen through stats(), hash collisions told
 * apart by their bytes, a reference image that serves only as a hint, use from several threads at
 * once, and fixed outputs of hashPage.
 */
#include "core/db/page_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace tovrel::db {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Pseudo-random bytes whose pages all differ: each page begins with its own number.
Bytes distinctPages(std::size_t pageSize, std::size_t pages, std::size_t tail = 0) {
  // A linear congruential generator fills the bytes with a fixed pattern. Writing the page number
  // into each page's first four bytes then keeps every page distinct.
  Bytes bytes(pageSize * pages + tail);
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  for (std::uint32_t page = 0; page < pages; ++page) std::memcpy(bytes.data() + page * pageSize, &page, sizeof page);
  return bytes;
}

// Writes a distinct marker into page `page`.
void changePage(Bytes& bytes, std::size_t pageSize, std::size_t page, std::uint32_t marker) {
  // The marker goes in the middle of the page, so it never overwrites the page number at the
  // start.
  std::memcpy(bytes.data() + page * pageSize + pageSize / 2, &marker, sizeof marker);
}

// Gives every page the same hash, so the store can tell pages apart only by comparing their bytes.
std::uint64_t alwaysCollides(const std::uint8_t*, std::size_t) { return 42; }

TEST(PageStore, GivesBackTheBytesItWasGiven) {
  struct Case {
    const char* name;
    std::size_t pageSize, pages, tail;
  };
  // A page size of 0 leaves the image uncut, with no pages. A tail shorter than one page stays
  // with its image and is not counted in stats().pages.
  const Case cases[] = {
      {"empty image", 4096, 0, 0},
      {"shorter than one page", 4096, 0, 100},
      {"512-byte pages", 512, 300, 0},
      {"1024-byte pages with a tail", 1024, 70, 17},
      {"4096-byte pages, more than one chunk", 4096, 3 * kChunkPages + 5, 0},
      {"65536-byte pages with a tail", 65536, 3, 4095},
      {"not cut at all", 0, 0, 5000},
  };
  for (const PageHash hash : {PageHash{hashPage}, PageHash{alwaysCollides}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto store = PageStore::create(hash);
      // distinctPages needs a non-zero page size to place its page numbers, so the uncut case is
      // built with size 1 and zero pages.
      const Bytes bytes = distinctPages(c.pageSize == 0 ? 1 : c.pageSize, c.pages, c.tail);
      const PagedImage image = store->store(bytes, c.pageSize);
      EXPECT_EQ(image.size(), bytes.size());
      EXPECT_EQ(image.bytes(), bytes);
      // One spare byte preset to 0xEE shows whether copyTo writes past size().
      Bytes written(bytes.size() + 1, 0xEE);
      image.copyTo(written.data());
      EXPECT_EQ(Bytes(written.begin(), written.end() - 1), bytes);
      EXPECT_EQ(written.back(), 0xEE) << "copyTo writes size() bytes, no more";
      EXPECT_EQ(store->stats().pages, c.pages);
    }
  }
}

TEST(PageStore, KeepsEachDistinctPageOnceAndFreesWhatNoImageHolds) {
  constexpr std::size_t kPage = 1024;
  auto store = PageStore::create();
  // Two chunks and three pages, plus a 10-byte tail. The second image changes page 5, the page
  // just after the first chunk, and its last tail byte, so it differs from the first in exactly
  // two pages.
  Bytes first = distinctPages(kPage, 2 * kChunkPages + 3, 10);
  Bytes second = first;
  changePage(second, kPage, 5, 7);
  changePage(second, kPage, kChunkPages + 1, 8);
  second.back() ^= 1;  // the tail stays with its image

  auto a = std::make_unique<PagedImage>(store->store(first, kPage));
  EXPECT_EQ(store->stats().pages, 2 * kChunkPages + 3);
  EXPECT_EQ(store->stats().bytes, (2 * kChunkPages + 3) * kPage);

  // With and without a reference to compare against, the same pages are shared.
  for (const PagedImage* like : std::initializer_list<const PagedImage*>{nullptr, a.get()}) {
    // With a reference and without one, the count grows by exactly the two changed pages. Each b
    // is dropped at the end of its pass.
    auto b = store->store(second, kPage, like);
    EXPECT_EQ(b.bytes(), second);
    EXPECT_EQ(store->stats().pages, 2 * kChunkPages + 3 + 2);
  }
  EXPECT_EQ(store->stats().pages, 2 * kChunkPages + 3) << "the second image's own pages went with it";

  auto b = std::make_unique<PagedImage>(store->store(second, kPage, a.get()));
  // again has the same bytes as a, so it adds no pages, and dropping a afterwards frees nothing.
  auto again = std::make_unique<PagedImage>(store->store(first, kPage, b.get()));
  EXPECT_EQ(store->stats().pages, 2 * kChunkPages + 3 + 2);
  a.reset();
  EXPECT_EQ(store->stats().pages, 2 * kChunkPages + 3 + 2) << "the same bytes are still held by `again`";
  // Dropping again releases the last hold on first's versions of the two changed pages. What
  // remains is exactly b's pages, and b still reads back whole.
  again.reset();
  EXPECT_EQ(store->stats().pages, 2 * kChunkPages + 3);
  EXPECT_EQ(b->bytes(), second);
  b.reset();
  EXPECT_EQ(store->stats().pages, 0u);
  EXPECT_EQ(store->stats().bytes, 0u);
}

TEST(PageStore, PagesWithTheSameHashButOtherBytesAreKeptApart) {
  constexpr std::size_t kPage = 512;
  auto store = PageStore::create(alwaysCollides);
  const Bytes first = distinctPages(kPage, 40);
  Bytes second = first;
  changePage(second, kPage, 0, 1);
  changePage(second, kPage, 39, 2);
  // Pages equal within one image, too: all-zero pages as in a free list.
  Bytes zeros(kPage * 6, 0);

  auto a = store->store(first, kPage);
  auto b = store->store(second, kPage);  // no reference: every page goes through the hash
  auto c = store->store(zeros, kPage);
  // With every hash equal there are 43 pages: the 40 of first, the two changed pages of second,
  // and one all-zero page shared by all six zero pages of c.
  EXPECT_EQ(store->stats().pages, 40u + 2 + 1);
  EXPECT_EQ(a.bytes(), first);
  EXPECT_EQ(b.bytes(), second);
  EXPECT_EQ(c.bytes(), zeros);

  // A reference whose pages differ at the same places falls back to the lookup.
  auto d = store->store(first, kPage, &b);
  EXPECT_EQ(d.bytes(), first);
  // d equals first, so each of its pages is found among those already stored and nothing new is
  // added.
  EXPECT_EQ(store->stats().pages, 40u + 2 + 1);
}

TEST(PageStore, AReferenceOfAnotherCutOrStoreIsOnlyAHint) {
  constexpr std::size_t kPage = 2048;
  auto store = PageStore::create();
  auto other = PageStore::create();
  // The image is one chunk plus one page, with a 3-byte tail. halfCut uses half the page size,
  // elsewhere lives in another store, and shorter covers only ten pages, so no reference matches
  // this image's cut in full.
  const Bytes bytes = distinctPages(kPage, kChunkPages + 1, 3);
  const PagedImage halfCut = store->store(bytes, kPage / 2);
  const PagedImage elsewhere = other->store(bytes, kPage);
  const PagedImage shorter = store->store(Bytes(bytes.begin(), bytes.begin() + 10 * kPage), kPage);
  const std::size_t before = store->stats().pages;

  for (const PagedImage* like : {&halfCut, &elsewhere, &shorter}) {
    const PagedImage image = store->store(bytes, kPage, like);
    EXPECT_EQ(image.bytes(), bytes);
  }
  EXPECT_EQ(other->stats().pages, kChunkPages + 1) << "nothing of this store went into the other one";
  // Each image stored in the loop is dropped at the end of its pass, so the count returns to what
  // it was before.
  EXPECT_EQ(store->stats().pages, before);
}

TEST(PageStoreConcurrency, ImagesStoredAndDroppedFromSeveralThreads) {
  constexpr std::size_t kPage = 1024;
  constexpr int kThreads = 4;
  constexpr int kRounds = 60;
  auto store = PageStore::create();
  // Every thread works on the same base, so their pages meet in the store.
  const Bytes base = distinctPages(kPage, kChunkPages + 9, 5);
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Bytes bytes = base;
      PagedImage previous = store->store(bytes, kPage);
      std::vector<PagedImage> kept;
      for (int round = 0; round < kRounds; ++round) {
        // The changed page cycles through all kChunkPages + 9 pages, offset by thread number, with
        // markers 1 to 5. As a result, threads often produce the same page contents at the same
        // time.
        changePage(bytes, kPage, static_cast<std::size_t>(round * 7 + t) % (kChunkPages + 9),
                   static_cast<std::uint32_t>(round % 5 + 1));
        PagedImage image = store->store(bytes, kPage, round % 2 == 0 ? &previous : nullptr);
        if (image.bytes() != bytes) ++failures[t];
        if (round % 3 == 0) kept.push_back(image);
        if (kept.size() > 4) kept.erase(kept.begin());
        previous = std::move(image);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  EXPECT_EQ(store->stats().pages, 0u) << "every image is gone, so every page is";
}

// The expected values are fixed outputs for an empty input, for the first byte and for the whole
// sentence.
TEST(PageHash, IsXxh64) {
  const std::string fox = "The quick brown fox jumps over the lazy dog";
  const auto* text = reinterpret_cast<const std::uint8_t*>(fox.data());
  EXPECT_EQ(hashPage(text, 0), 0xEF46DB3751D8E999ULL);
  EXPECT_EQ(hashPage(text, 1), 0x5B4D6AF247A3CF7BULL);
  EXPECT_EQ(hashPage(text, fox.size()), 0x0B242D361FDA71BCULL);
}

}  // namespace
}  // namespace tovrel::db
