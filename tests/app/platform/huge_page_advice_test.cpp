#include "platform/huge_page_advice.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

struct Stretch {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool operator==(const Stretch&) const = default;
};

// The stretches of [from, to) that this process's memory map marks for huge pages.
std::vector<Stretch> advisedWithin(std::uintptr_t from, std::uintptr_t to)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    std::vector<Stretch> advised;
    Stretch current;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && line.at(0) != 'V') {
            bool startOk = false;
            bool endOk = false;
            const std::uintptr_t start = line.left(dash).toULongLong(&startOk, 16);
            const std::uintptr_t end = line.mid(dash + 1, space - dash - 1).toULongLong(&endOk, 16);
            current = startOk && endOk ? Stretch{start, end} : Stretch{};
        } else if (line.startsWith("VmFlags:") && line.split(' ').contains("hg") && current.start < to && current.end > from) {
            advised.push_back(current);
        }
    }
    return advised;
}

// Whether this system takes the advice and shows it in the memory map, tried on
// a mapping of its own.
bool adviceIsShown()
{
    void* const probe = mmap(nullptr, 4 * kMiB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const auto base = reinterpret_cast<std::uintptr_t>(probe);
    const std::uintptr_t aligned = (base + 2 * kMiB - 1) / (2 * kMiB) * (2 * kMiB);
    const bool shown = madvise(reinterpret_cast<void*>(aligned), 2 * kMiB, MADV_HUGEPAGE) == 0
                       && !advisedWithin(base, base + 4 * kMiB).empty();
    munmap(probe, 4 * kMiB);
    return shown;
}

TEST(HugePageAdvice, MarksOnlyTheWholeHugePagesInsideTheStretch)
{
    if (!adviceIsShown())
        GTEST_SKIP() << "this system takes no huge page advice or does not show it";
    // Four aligned huge pages of room at least, mapped apart from anything else.
    void* const mapped = mmap(nullptr, 10 * kMiB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (base + 2 * kMiB - 1) / (2 * kMiB) * (2 * kMiB);
    auto* const at = reinterpret_cast<char*>(aligned);

    HugePageAdvice::adviseFor(at + kMiB, kMiB);  // holds no whole huge page
    HugePageAdvice::adviseFor(nullptr, 8 * kMiB);
    EXPECT_TRUE(advisedWithin(base, base + 10 * kMiB).empty());

    // From 1 MiB to 5 MiB in: only the huge page from 2 MiB to 4 MiB lies wholly inside.
    HugePageAdvice::adviseFor(at + kMiB, 4 * kMiB);
    const std::vector<Stretch> expected{{aligned + 2 * kMiB, aligned + 4 * kMiB}};
    EXPECT_EQ(advisedWithin(base, base + 10 * kMiB), expected);
    munmap(mapped, 10 * kMiB);
}

// Which of the small pages of [from, from + bytes) are in memory.
std::vector<unsigned char> residentPages(const char* from, std::size_t bytes)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((bytes + page - 1) / page);
    if (mincore(const_cast<char*>(from), bytes, resident.data()) != 0)
        return {};
    for (unsigned char& each : resident)
        each &= 1;
    return resident;
}

TEST(HugePageAdvice, MapsInTheHeadBeforeTheFirstHugePageAndKeepsWhatItHolds)
{
    void* const mapped = mmap(nullptr, 10 * kMiB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (base + 2 * kMiB - 1) / (2 * kMiB) * (2 * kMiB);
    char* const head = reinterpret_cast<char*>(aligned) + kMiB;
    head[5] = 'q';

    HugePageAdvice::adviseFor(head + 5, 4 * kMiB);

    const std::vector<unsigned char> headPages = residentPages(head, kMiB);
    ASSERT_FALSE(headPages.empty());
    EXPECT_EQ(std::count(headPages.begin(), headPages.end(), 1), std::ptrdiff_t(headPages.size()))
        << "every small page up to the first huge page is in memory";
    const std::vector<unsigned char> beyond = residentPages(head + kMiB, 3 * kMiB);
    EXPECT_EQ(std::count(beyond.begin(), beyond.end(), 1), 0) << "the rest is left for the huge pages to fill";
    EXPECT_EQ(head[5], 'q');
    munmap(mapped, 10 * kMiB);
}

}  // namespace
