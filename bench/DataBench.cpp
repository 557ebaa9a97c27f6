// The data library at the exchange buffers' scale, timed in one run:
//   1. a million records of five fields appended and read back through the fields, beside a
//      std::vector of structs doing the same, with the heap each needs;
//   2. QuickSort of a million records by an integer key through the owner's two events, beside
//      std::sort of the same keys with a std::function comparison;
//   3. a backup of that million (block size 65536) and its restore into a new dataset, beside a
//      plain write and read of a file of the same size.
// Times are processor time of the process.
// Usage: data_bench [folder for the temporary files] [records|sort|backup]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/MFile.h"
#include "data/MBackup.h"
#include "data/MDataSet.h"

namespace {

// Heap in use, counted as the C library's allocator lays chunks out (8 bytes of header, 16-byte
// steps, 32 bytes at least), so that small allocations show what they really cost.
std::size_t gLive = 0, gPeak = 0;

std::size_t ChunkBytes(std::size_t n) {
    return std::max<std::size_t>(32, (n + 8 + 15) & ~std::size_t{15});
}

} // namespace

void* operator new(std::size_t n) {
    void* p = std::malloc(n + 16);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    gLive += ChunkBytes(n);
    gPeak = std::max(gPeak, gLive);
    return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - 16;
    gLive -= ChunkBytes(*reinterpret_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr int kRecords = 1000000;
// Processor time of this process: the machine the figures are taken on is shared, and wall time
// would count the other programs' turns.
struct Clock {
    using time_point = std::clock_t;
    static time_point now() { return std::clock(); }
};

double Seconds(Clock::time_point since) {
    return double(std::clock() - since) / CLOCKS_PER_SEC;
}

std::string Text12(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Towar%07d", i % 10000000);
    return buf; // 12 bytes
}

// The record texts, made before any timing starts.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        v.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) v.push_back(Text12(i));
        return v;
    }();
    return names;
}

void Fill(TMDataSet& ds, int n, std::uint32_t seed) {
    const std::vector<std::string>& texts = Names();
    TMFields* f = ds.Fields();
    const char* names[] = {"Id", "Nazwa", "Cena", "Data", "Pusty"};
    const TMFieldType kinds[] = {mftInteger, mftString, mftExtended, mftDateTime, mftString};
    for (int i = 0; i < 5; ++i) {
        TMField* field = f->Add();
        field->SetName(names[i]);
        field->SetType(kinds[i]);
    }
    ds.Open();
    TMField* id = ds.FieldByName("Id");
    TMField* name = ds.FieldByName("Nazwa");
    TMField* price = ds.FieldByName("Cena");
    TMField* date = ds.FieldByName("Data");
    std::mt19937 rng(seed);
    for (int i = 0; i < n; ++i) {
        ds.Append();
        id->SetAsInteger(seed ? static_cast<std::int32_t>(rng() % 1000000) : i);
        name->SetAsString(texts[static_cast<std::size_t>(i)]);
        price->SetAsExtended(i * 0.01L + 0.5L);
        date->SetAsDateTime(45000.25 + i % 1000);
    }
}

struct Row {
    std::int32_t Id;
    std::string Nazwa;
    long double Cena;
    double Data;
    std::optional<std::string> Pusty;
};

void Records() {
    std::printf("1. %d records of five fields (integer, text of 12 bytes, extended, date-time, null)\n",
                kRecords);
    const std::vector<std::string>& texts = Names();
    std::size_t before = gLive;
    gPeak = gLive;
    auto t0 = Clock::now();
    auto* ds = new TMDataSet;
    Fill(*ds, kRecords, 0);
    double write = Seconds(t0);
    // Large chunks of the cell pool and of the deque's nodes come from the system directly, past
    // the counting above.
    std::size_t large = ds->Store().Pool().Reserved();
    for (std::size_t small = 0; small < 32 && large >= 65536; ++small) large -= 65536;
    large += ds->Store().Records().LargeNodeBytes();
    std::size_t peak = gPeak - before + large;
    TMField* id = ds->FieldByName("Id");
    TMField* name = ds->FieldByName("Nazwa");
    TMField* price = ds->FieldByName("Cena");
    t0 = Clock::now();
    long long sum = 0;
    long double total = 0;
    std::size_t chars = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        sum += id->AsInteger();
        chars += name->AsString().size();
        total += price->AsExtended();
    }
    double read = Seconds(t0);
    delete ds;
    std::printf("   TMDataSet:      write %6.1f ns/record, read %6.1f ns/record, heap %6.1f bytes/record "
                "(text bytes 12 of it)   [check %lld %zu %.0Lf]\n",
                write * 1e9 / kRecords, read * 1e9 / kRecords, double(peak) / kRecords, sum, chars, total);

    before = gLive;
    gPeak = gLive;
    t0 = Clock::now();
    auto* rows = new std::vector<Row>;
    for (int i = 0; i < kRecords; ++i)
        rows->push_back(
            Row{i, texts[static_cast<std::size_t>(i)], i * 0.01L + 0.5L, 45000.25 + i % 1000, std::nullopt});
    write = Seconds(t0);
    peak = gPeak - before;
    t0 = Clock::now();
    sum = 0;
    total = 0;
    chars = 0;
    for (const Row& r : *rows) {
        sum += r.Id;
        chars += std::string(r.Nazwa).size();
        total += r.Cena;
    }
    read = Seconds(t0);
    delete rows;
    std::printf(
        "   vector<struct>: write %6.1f ns/record, read %6.1f ns/record, heap %6.1f bytes/record (peak "
        "while growing)   [check %lld %zu %.0Lf]\n",
        write * 1e9 / kRecords, read * 1e9 / kRecords, double(peak) / kRecords, sum, chars, total);
}

void Sorting() {
    std::printf("2. QuickSort of %d records by an integer key\n", kRecords);
    TMDataSet ds;
    Fill(ds, kRecords, 12345);
    std::vector<std::int32_t> keys;
    keys.reserve(kRecords);
    TMField* id = ds.FieldByName("Id");
    for (ds.First(); !ds.Eof(); ds.Next()) keys.push_back(id->AsInteger());

    std::int32_t cached = 0;
    ds.OnCacheCurrentValue = [&](TMCustomDataSet*) { cached = id->AsInteger(); };
    ds.OnCompareCurrentValue = [&](TMCustomDataSet*, TMDSCompareResult& r) {
        std::int32_t v = id->AsInteger();
        r = v < cached ? mdcrLess : (v == cached ? mdcrEqual : mdcrGreater);
    };
    auto t0 = Clock::now();
    ds.QuickSort();
    double quick = Seconds(t0);

    std::function<bool(std::int32_t, std::int32_t)> less = [](std::int32_t a, std::int32_t b) {
        return a < b;
    };
    t0 = Clock::now();
    std::sort(keys.begin(), keys.end(), less);
    double stdsort = Seconds(t0);

    bool sorted = true;
    std::size_t k = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) sorted = sorted && id->AsInteger() == keys[k++];
    std::printf("   QuickSort %.3f s, std::sort with std::function %.3f s, ratio %.2f (%s)\n", quick, stdsort,
                quick / stdsort, sorted ? "same order" : "ORDER DIFFERS");
}

void Backup(const std::filesystem::path& folder) {
    std::printf("3. Backup of %d records, block size 65536, and restore into a new dataset\n", kRecords);
    TMDataSet ds;
    Fill(ds, kRecords, 0);
    std::string path = (folder / "data_bench.bak").string();
    TMBackup backup;
    backup.SetPath(path);
    TMBackupHeader h;
    h.BlockSize = 65536;
    auto t0 = Clock::now();
    backup.BeginBackup(h);
    ds.First();
    while (backup.WriteBlock("Towary", &ds)) {
    }
    int blocks = 0;
    TDateTime elapsed = 0;
    backup.EndBackup(blocks, elapsed, true);
    double write = Seconds(t0);
    double mb = double(std::filesystem::file_size(path)) / 1e6;

    t0 = Clock::now();
    TMBackupHeader r;
    int count = 0;
    bool last = false;
    backup.BeginRestore(r, count, last);
    int he = 0, de = 0;
    backup.CreateBlockIndex(he, de);
    TMDataSet back;
    for (int n = 0; backup.ReadBlock("Towary", n, &back, false, false); ++n) {
    }
    backup.EndRestore();
    double read = Seconds(t0);
    std::printf(
        "   backup file %.1f MB in %d blocks: written %.0f MB/s, restored %.0f MB/s (%d records back)\n", mb,
        blocks, mb / write, mb / read, back.Count());

    // The same number of bytes through the file class alone, in 64 KB pieces.
    std::vector<char> piece(65536, 'x');
    std::uint64_t total = std::filesystem::file_size(path);
    std::string plain = (folder / "data_bench.raw").string();
    TMFile f;
    f.SetPath(plain);
    t0 = Clock::now();
    f.Open();
    for (std::uint64_t at = 0; at < total; at += piece.size())
        f.Write(piece.data(), static_cast<std::int64_t>(std::min<std::uint64_t>(piece.size(), total - at)));
    f.Flush();
    f.Close();
    double pw = Seconds(t0);
    f.SetReadOnly(true);
    t0 = Clock::now();
    f.Open();
    while (f.Read(piece.data(), static_cast<std::int64_t>(piece.size())) > 0) {
    }
    f.Close();
    double pr = Seconds(t0);
    std::printf("   plain file of the same size: written %.0f MB/s, read %.0f MB/s\n", mb / pw, mb / pr);
    std::filesystem::remove(path);
    std::filesystem::remove(plain);
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    // A second argument runs one part alone (records, sort or backup), for profiling.
    std::string only = argc > 2 ? argv[2] : "";
    if (only.empty() || only == "records") Records();
    if (only.empty() || only == "sort") Sorting();
    if (only.empty() || only == "backup") Backup(folder);
    return 0;
}
