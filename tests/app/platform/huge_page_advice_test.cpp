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

// Fresh memory mapped apart from anything else, with the first 2 MiB boundary
// inside it; unmapped when it goes.
class AlignedMapping {
public:
    explicit AlignedMapping(std::size_t bytes)
        : _bytes(bytes)
        , _mapped(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
    }
    ~AlignedMapping()
    {
        if (isValid())
            munmap(_mapped, _bytes);
    }
    AlignedMapping(const AlignedMapping&) = delete;
    AlignedMapping& operator=(const AlignedMapping&) = delete;

    [[nodiscard]] bool isValid() const { return _mapped != MAP_FAILED; }
    [[nodiscard]] std::uintptr_t base() const { return reinterpret_cast<std::uintptr_t>(_mapped); }
    [[nodiscard]] std::uintptr_t end() const { return base() + _bytes; }
    [[nodiscard]] std::uintptr_t aligned() const { return (base() + 2 * kMiB - 1) / (2 * kMiB) * (2 * kMiB); }
    [[nodiscard]] char* alignedAt() const { return reinterpret_cast<char*>(aligned()); }

private:
    std::size_t _bytes;
    void* _mapped;
};

// Whether this system takes the advice and shows it in the memory map, tried on
// a mapping of its own.
bool adviceIsShown()
{
    const AlignedMapping probe(4 * kMiB);
    return probe.isValid() && madvise(probe.alignedAt(), 2 * kMiB, MADV_HUGEPAGE) == 0
           && !advisedWithin(probe.base(), probe.end()).empty();
}

TEST(HugePageAdvice, MarksOnlyTheWholeHugePagesInsideTheStretch)
{
    if (!adviceIsShown())
        GTEST_SKIP() << "this system takes no huge page advice or does not show it";
    // Four aligned huge pages of room at least.
    const AlignedMapping mapping(10 * kMiB);
    ASSERT_TRUE(mapping.isValid());
    char* const at = mapping.alignedAt();

    HugePageAdvice::adviseFor(at + kMiB, kMiB);  // holds no whole huge page
    HugePageAdvice::adviseFor(nullptr, 8 * kMiB);
    EXPECT_TRUE(advisedWithin(mapping.base(), mapping.end()).empty());

    // From 1 MiB to 5 MiB in: only the huge page from 2 MiB to 4 MiB lies wholly inside.
    HugePageAdvice::adviseFor(at + kMiB, 4 * kMiB);
    const std::vector<Stretch> expected{{mapping.aligned() + 2 * kMiB, mapping.aligned() + 4 * kMiB}};
    EXPECT_EQ(advisedWithin(mapping.base(), mapping.end()), expected);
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
    const AlignedMapping mapping(10 * kMiB);
    ASSERT_TRUE(mapping.isValid());
    char* const head = mapping.alignedAt() + kMiB;
    head[5] = 'q';

    HugePageAdvice::adviseFor(head + 5, 4 * kMiB);

    const std::vector<unsigned char> headPages = residentPages(head, kMiB);
    ASSERT_FALSE(headPages.empty());
    EXPECT_EQ(std::count(headPages.begin(), headPages.end(), 1), std::ptrdiff_t(headPages.size()))
        << "every small page up to the first huge page is in memory";
    const std::vector<unsigned char> beyond = residentPages(head + kMiB, 3 * kMiB);
    EXPECT_EQ(std::count(beyond.begin(), beyond.end(), 1), 0) << "the rest is left for the huge pages to fill";
    EXPECT_EQ(head[5], 'q');
}

}  // namespace
