// The data library at the exchange buffers' scale. Every figure is taken in five runs, each beside
// its floor in the same run, and printed as the median with the lowest and highest, with the ratio
// to the floor taken run by run:
//   1. a million records of five fields appended and read back through the fields, beside a
//      std::vector of structs doing the same, with the heap each needs;
//   2. QuickSort of a million records by an integer key through the owner's two events, beside
//      std::sort of the same keys with a std::function comparison;
//   3. a backup of that million (block size 65536) and its restore into a new dataset, beside a
//      plain write and read of a file of the same size in 4096-byte pieces;
//   4. a check of a backup of 10,000 blocks of 1024 bytes, every block read by its place in the
//      index, with every other block damaged, beside the same check of the intact file;
//   5. the million records built, then the dataset closed, and built again and cleared.
// Times are processor time of the process (the machine may be shared; page faults count, as the
// process's own system time). Pin it to one core (taskset -c 1) on a shared machine.
// What the figures leave out, so that they show the steady state of a program that has been running
// for a while, the driver in a host that runs all day:
//  - the first touch of memory. A fresh page costs a fault, and on a virtual machine a fault costs
//    about as much as storing a record, and varies with the neighbours: with glibc giving freed
//    memory back to the system after every run, each run paid for all of its memory afresh and a
//    restore's speed moved by half between runs (on Windows the large blocks of the tables went
//    back to the system likewise). Here the process keeps what it was given, and
//  - one run of each figure goes first and is not counted (three for the backup, whose restores
//    need a few runs before the heap holds all they ask for): it takes that memory from the system
//    and brings in the program's code and tables;
//  - the records a run writes or sorts, made before its clock starts.
// The backup file is written to and read from DIR, normally a RAM folder (/dev/shm), so that the
// disk's speed is no part of it; the floor is the same bytes written and read through the file
// class in the same 4096-byte pieces.
// Usage: data_bench [DIR] [records|sort|backup|backup-write|backup-restore|verify|close] [records, for
// profiling]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/MFile.h"
#include "bench/support/Runs.h"
#include "builders/MillionRows.h"
#include "data/MBackup.h"
#include "data/MDataSet.h"
#include "platform/Memory.h"

namespace {

// Heap in use, counted as the C library's allocator lays chunks out (8 bytes of header, 16-byte
// steps, 32 bytes at least), so that small allocations show what they really cost.
std::size_t gLive = 0, gPeak = 0;

std::size_t ChunkBytes(std::size_t n) {
    return std::max<std::size_t>(32, (n + 8 + 15) & ~std::size_t{15});
}

} // namespace

// Not inlined: seen inside a caller, the header arithmetic looks to the compiler like a stray
// access beside the caller's own objects.
[[gnu::noinline]] void* operator new(std::size_t n) {
    void* p = std::malloc(n + 16);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    gLive += ChunkBytes(n);
    gPeak = std::max(gPeak, gLive);
    return static_cast<char*>(p) + 16;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - 16;
    gLive -= ChunkBytes(*reinterpret_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

// A million, or fewer for a profiler that runs slowly (the third argument).
int kRecords = 1000000;
using bench_support::CpuNow;
using bench_support::Format;
using bench_support::kRuns;
using bench_support::Ratios;
using bench_support::SpreadOf;

// The record texts, made before any timing starts.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        v.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) v.push_back(builders::Text12(i));
        return v;
    }();
    return names;
}

void Fill(TMDataSet& ds, int n, std::uint32_t seed) {
    builders::FillFiveFields(ds, Names(), n, seed);
}

struct Row {
    std::int32_t Id;
    std::string Nazwa;
    long double Cena;
    double Data;
    std::optional<std::string> Pusty;
};

// One run of the records figure: times in seconds, heap in bytes a record.
struct RecordsRun {
    double Write = 0, Read = 0, VectorWrite = 0, VectorRead = 0;
    double Heap = 0, VectorHeap = 0;
    long long Check = 0;
};

RecordsRun RecordsOnce() {
    RecordsRun run;
    const std::vector<std::string>& texts = Names();
    std::size_t before = gLive;
    gPeak = gLive;
    double t0 = CpuNow();
    auto* ds = new TMDataSet;
    Fill(*ds, kRecords, 0);
    run.Write = CpuNow() - t0;
    // Large chunks of the cell pool and of the deque's nodes come from the system directly, past
    // the counting above.
    std::size_t large = ds->Store().Pool().Reserved();
    for (std::size_t small = 0; small < 32 && large >= 65536; ++small) large -= 65536;
    large += ds->Store().Records().LargeNodeBytes();
    run.Heap = double(gPeak - before + large) / kRecords;
    TMField* id = ds->FieldByName("Id");
    TMField* name = ds->FieldByName("Nazwa");
    TMField* price = ds->FieldByName("Cena");
    t0 = CpuNow();
    long long sum = 0;
    long double total = 0;
    std::size_t chars = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        sum += id->AsInteger();
        chars += name->AsString().size();
        total += price->AsExtended();
    }
    run.Read = CpuNow() - t0;
    delete ds;

    before = gLive;
    gPeak = gLive;
    t0 = CpuNow();
    auto* rows = new std::vector<Row>;
    for (int i = 0; i < kRecords; ++i)
        rows->push_back(
            Row{i, texts[static_cast<std::size_t>(i)], i * 0.01L + 0.5L, 45000.25 + i % 1000, std::nullopt});
    run.VectorWrite = CpuNow() - t0;
    run.VectorHeap = double(gPeak - before) / kRecords;
    t0 = CpuNow();
    long long sum2 = 0;
    long double total2 = 0;
    std::size_t chars2 = 0;
    for (const Row& r : *rows) {
        sum2 += r.Id;
        chars2 += std::string(r.Nazwa).size();
        total2 += r.Cena;
    }
    run.VectorRead = CpuNow() - t0;
    delete rows;
    run.Check = (sum == sum2 && chars == chars2 && total == total2) ? sum : -1;
    return run;
}

void Records() {
    std::printf("1. %d records of five fields (integer, text of 12 bytes, extended, date-time, null)\n",
                kRecords);
    RecordsOnce();
    std::vector<double> w, r, vw, vr;
    RecordsRun last;
    for (int k = 0; k < kRuns; ++k) {
        last = RecordsOnce();
        w.push_back(last.Write * 1e9 / kRecords);
        r.push_back(last.Read * 1e9 / kRecords);
        vw.push_back(last.VectorWrite * 1e9 / kRecords);
        vr.push_back(last.VectorRead * 1e9 / kRecords);
    }
    std::printf("   TMDataSet:      write %s ns/record, read %s ns/record, heap %.1f bytes/record "
                "(text bytes 12 of it)\n",
                Format(SpreadOf(w), "%.1f").c_str(), Format(SpreadOf(r), "%.1f").c_str(), last.Heap);
    std::printf("   vector<struct>: write %s ns/record, read %s ns/record, heap %.1f bytes/record "
                "(peak while growing)\n",
                Format(SpreadOf(vw), "%.1f").c_str(), Format(SpreadOf(vr), "%.1f").c_str(), last.VectorHeap);
    std::printf("   ratio to vector<struct>: write %s, read %s%s\n", Format(SpreadOf(Ratios(w, vw))).c_str(),
                Format(SpreadOf(Ratios(r, vr))).c_str(), last.Check < 0 ? "   VALUES DIFFER" : "");
}

// One run of the sort figure: the seconds of QuickSort and of std::sort; false when the orders differ.
bool SortOnce(double& quick, double& stdsort) {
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
    double t0 = CpuNow();
    ds.QuickSort();
    quick = CpuNow() - t0;

    std::function<bool(std::int32_t, std::int32_t)> less = [](std::int32_t a, std::int32_t b) {
        return a < b;
    };
    t0 = CpuNow();
    std::sort(keys.begin(), keys.end(), less);
    stdsort = CpuNow() - t0;

    bool sorted = true;
    std::size_t k = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) sorted = sorted && id->AsInteger() == keys[k++];
    return sorted;
}

void Sorting() {
    std::printf("2. QuickSort of %d records by an integer key (random keys, the same in every run)\n",
                kRecords);
    double quick = 0, stdsort = 0;
    SortOnce(quick, stdsort);
    std::vector<double> q, s;
    bool sorted = true;
    for (int k = 0; k < kRuns; ++k) {
        sorted = SortOnce(quick, stdsort) && sorted;
        q.push_back(quick);
        s.push_back(stdsort);
    }
    std::printf("   QuickSort %s s, std::sort with std::function %s s (%s)\n",
                Format(SpreadOf(q), "%.3f").c_str(), Format(SpreadOf(s), "%.3f").c_str(),
                sorted ? "same order" : "ORDER DIFFERS");
    std::printf("   ratio %s\n", Format(SpreadOf(Ratios(q, s))).c_str());
}

// Writes the backup of ds to path; seconds.
double WriteBackup(TMDataSet& ds, const std::string& path, int& blocks) {
    TMBackup backup;
    backup.SetPath(path);
    TMBackupHeader h;
    h.BlockSize = 65536;
    double t0 = CpuNow();
    backup.BeginBackup(h);
    ds.First();
    while (backup.WriteBlock("Towary", &ds)) {
    }
    TDateTime elapsed = 0;
    backup.EndBackup(blocks, elapsed, true);
    return CpuNow() - t0;
}

// Opens the backup at path and indexes its blocks, as every reader of a whole file starts.
void OpenForReading(TMBackup& backup, const std::string& path) {
    backup.SetPath(path);
    TMBackupHeader r;
    int count = 0;
    bool last = false;
    backup.BeginRestore(r, count, last);
    int he = 0, de = 0;
    backup.CreateBlockIndex(he, de);
}

// Restores path into a new dataset; seconds.
double RestoreBackup(const std::string& path, int& records) {
    double t0 = CpuNow();
    TMBackup backup;
    OpenForReading(backup, path);
    auto* back = new TMDataSet;
    for (int n = 0; backup.ReadBlock("Towary", n, back, false, false); ++n) {
    }
    backup.EndRestore();
    double seconds = CpuNow() - t0;
    records = back->Count();
    delete back; // not timed: the user goes on with the records
    return seconds;
}

// The same number of bytes through the file class alone, in the backup's 4096-byte pieces; seconds
// to write (with a flush at the end) and to read.
void PlainFile(const std::string& path, std::uint64_t total, double& write, double& read) {
    std::vector<char> piece(4096, 'x');
    TMFile f;
    f.SetPath(path);
    double t0 = CpuNow();
    f.Open();
    for (std::uint64_t at = 0; at < total; at += piece.size())
        f.Write(piece.data(), static_cast<std::int64_t>(std::min<std::uint64_t>(piece.size(), total - at)));
    f.Flush();
    f.Close();
    write = CpuNow() - t0;
    f.SetReadOnly(true);
    t0 = CpuNow();
    f.Open();
    while (f.Read(piece.data(), static_cast<std::int64_t>(piece.size())) > 0) {
    }
    f.Close();
    read = CpuNow() - t0;
}

// what: "" for both ways, "write" or "restore" for one alone (for profiling).
void Backup(const std::filesystem::path& folder, const std::string& what) {
    std::printf("3. Backup of %d records, block size 65536, and restore into a new dataset\n", kRecords);
    TMDataSet ds;
    Fill(ds, kRecords, 0);
    const std::string path = (folder / "data_bench.bak").string();
    const std::string plain = (folder / "data_bench.raw").string();
    int blocks = 0, records = 0;
    std::vector<double> w, r, pw, pr;
    double mb = 0;
    constexpr int kWarmUps = 3;
    for (int k = -kWarmUps; k < kRuns; ++k) { // the runs below 0 are not counted
        double write = 0, read = 0, plainWrite = 0, plainRead = 0;
        if (what != "restore" || k == -kWarmUps) write = WriteBackup(ds, path, blocks);
        const std::uint64_t bytes = std::filesystem::file_size(path);
        mb = double(bytes) / 1e6;
        if (what != "write") read = RestoreBackup(path, records);
        PlainFile(plain, bytes, plainWrite, plainRead);
        if (k < 0) continue;
        w.push_back(mb / write);
        r.push_back(mb / read);
        pw.push_back(mb / plainWrite);
        pr.push_back(mb / plainRead);
    }
    std::printf("   backup file %.1f MB in %d blocks (%d records back)\n", mb, blocks, records);
    if (what != "restore")
        std::printf("   written  %s MB/s; plain file %s MB/s; plain/backup %s\n",
                    Format(SpreadOf(w), "%.0f").c_str(), Format(SpreadOf(pw), "%.0f").c_str(),
                    Format(SpreadOf(Ratios(pw, w))).c_str());
    if (what != "write")
        std::printf("   restored %s MB/s; plain file %s MB/s; plain/backup %s\n",
                    Format(SpreadOf(r), "%.0f").c_str(), Format(SpreadOf(pr), "%.0f").c_str(),
                    Format(SpreadOf(Ratios(pr, r))).c_str());
    std::filesystem::remove(path);
    std::filesystem::remove(plain);
}

// A backup of blocks of 1024 bytes, kVerifyBlocks of them, from records of ds; with damaged set,
// one data byte of every other block is changed, so that its data no longer matches its checksum.
constexpr int kVerifyBlocks = 10000;

std::uint64_t WriteVerifyFile(TMDataSet& ds, const std::string& path, bool damaged) {
    TMBackup backup;
    backup.SetPath(path);
    TMBackupHeader h;
    h.BlockSize = 1024;
    backup.BeginBackup(h);
    ds.First();
    for (int n = 0; n < kVerifyBlocks && backup.WriteBlock("Towary", &ds); ++n) {
    }
    int blocks = 0;
    TDateTime elapsed = 0;
    backup.EndBackup(blocks, elapsed, true);
    std::string bytes;
    {
        TMFile f;
        f.SetPath(path);
        f.SetReadOnly(true);
        f.Open();
        bytes.resize(f.GetSize());
        bytes.resize(static_cast<std::size_t>(f.Read(bytes.data(), static_cast<std::int64_t>(bytes.size()))));
    }
    if (damaged) {
        int block = 0;
        for (std::size_t at = bytes.find('\x01'); at != std::string::npos;
             at = bytes.find('\x01', at + 1), ++block) {
            if (block % 2 == 0) continue;
            // The byte after the definitions line's first letter: a name, changed to another letter.
            const std::size_t data = bytes.find("\r\n", at) + 3;
            bytes[data] = bytes[data] == 'x' ? 'y' : 'x';
        }
        TMFile f;
        f.SetPath(path);
        f.Open();
        f.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        f.Close();
    }
    return bytes.size();
}

// Reads every block of the file by its place in the index, as a check of the file does; seconds,
// with the blocks that could not be read.
double VerifyOnce(const std::string& path, int& unreadable) {
    double t0 = CpuNow();
    TMBackup backup;
    OpenForReading(backup, path);
    unreadable = 0;
    for (int i = 0; i < backup.GetBlockIndexSize(); ++i) {
        TMDataSet ds;
        if (!backup.ReadIndexedBlock(i, &ds)) ++unreadable;
    }
    backup.EndRestore();
    return CpuNow() - t0;
}

void Verify(const std::filesystem::path& folder) {
    std::printf("4. Check of a backup of %d blocks of 1024 bytes, read block by block: every other block "
                "damaged against an intact file of the same size\n",
                kVerifyBlocks);
    TMDataSet ds;
    Fill(ds, kVerifyBlocks * 20, 0);
    const std::string intact = (folder / "data_bench_intact.bak").string();
    const std::string damaged = (folder / "data_bench_damaged.bak").string();
    const std::uint64_t bytes = WriteVerifyFile(ds, intact, false);
    WriteVerifyFile(ds, damaged, true);
    std::vector<double> good, bad;
    int badBlocks = 0, goodBlocks = 0;
    for (int k = -1; k < kRuns; ++k) { // the run below 0 is not counted
        const double g = VerifyOnce(intact, goodBlocks);
        const double b = VerifyOnce(damaged, badBlocks);
        if (k < 0) continue;
        good.push_back(g * 1e3);
        bad.push_back(b * 1e3);
    }
    std::printf("   file %.1f MB; unreadable blocks: intact %d, damaged %d\n", double(bytes) / 1e6,
                goodBlocks, badBlocks);
    std::printf("   intact %s ms, damaged %s ms; damaged/intact %s\n", Format(SpreadOf(good), "%.1f").c_str(),
                Format(SpreadOf(bad), "%.1f").c_str(), Format(SpreadOf(Ratios(bad, good))).c_str());
    std::filesystem::remove(intact);
    std::filesystem::remove(damaged);
}

// One run of the close figure: seconds to build the million records, to close the dataset, to
// build them again and to clear them (no watcher, no user pointers: the cells go at once).
struct CloseRun {
    double Build = 0, Close = 0, Clear = 0;
};

CloseRun CloseOnce() {
    CloseRun run;
    {
        TMDataSet ds;
        double t0 = CpuNow();
        Fill(ds, kRecords, 0);
        run.Build = CpuNow() - t0;
        t0 = CpuNow();
        ds.Close();
        run.Close = CpuNow() - t0;
    }
    TMDataSet ds;
    Fill(ds, kRecords, 0);
    const double t0 = CpuNow();
    ds.Clear();
    run.Clear = CpuNow() - t0;
    return run;
}

void Closing() {
    std::printf("5. %d records of five fields built, then the dataset closed; built again, then cleared\n",
                kRecords);
    CloseOnce(); // not counted
    std::vector<double> build, close, clear;
    for (int k = 0; k < kRuns; ++k) {
        const CloseRun run = CloseOnce();
        build.push_back(run.Build * 1e3);
        close.push_back(run.Close * 1e3);
        clear.push_back(run.Clear * 1e3);
    }
    std::printf("   build %s ms, close %s ms, clear %s ms\n", Format(SpreadOf(build), "%.1f").c_str(),
                Format(SpreadOf(close), "%.1f").c_str(), Format(SpreadOf(clear), "%.1f").c_str());
    std::printf("   close/build %s, clear/build %s\n", Format(SpreadOf(Ratios(close, build)), "%.3f").c_str(),
                Format(SpreadOf(Ratios(clear, build)), "%.3f").c_str());
}

} // namespace

int main(int argc, char** argv) {
    platform::KeepFreedMemory();
    std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    // A second argument runs one figure alone, for profiling.
    std::string only = argc > 2 ? argv[2] : "";
    if (argc > 3) kRecords = std::max(1, std::atoi(argv[3]));
    if (only.empty() || only == "records") Records();
    if (only.empty() || only == "sort") Sorting();
    if (only.empty() || only == "backup") Backup(folder, "");
    if (only == "backup-write") Backup(folder, "write");
    if (only == "backup-restore") Backup(folder, "restore");
    if (only.empty() || only == "verify") Verify(folder);
    if (only.empty() || only == "close") Closing();
    return 0;
}
