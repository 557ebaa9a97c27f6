// pondero's request processing on hostile and cut-off requests of about 10 MB, beside a plain read
// of the same file: from the start of ProcessRequest to Raport.xml written (the sending program is
// a stand-in that ends at once), processor time and the most heap held during it, against the
// time and heap of reading the whole file into memory. Every figure is taken in five runs and
// printed as the median with the lowest and highest; the ratios are taken run by run.
// The shapes:
//   goods          an ordinary send of many goods items (for comparison)
//   text-ended     one item whose name holds 64 KB of text, then its end tag again and again
//   outside-item   64 KB in a goods field outside any item, then that field's end tag again and again
//   amp-text       "&" with no ";" as an element's text
//   amp-attribute  "&" with no ";" as an attribute value of DANE
//   comment        one comment as long as the file, before the goods (one item over many pieces)
//   attributes     one tag holding attributes as long as the file
//   cut-off        the goods list cut inside its last item (refused after reading it all)
// Usage: request_bench [DIR] [shape]   (DIR: where the files are written, e.g. /dev/shm)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "bench/support/Runs.h"
#include "bridge/FrmSubiekt.h"
#include "bridge/SilentView.h"
#include "platform/Cp1250.h"
#include "platform/Files.h"

namespace {

// Heap in use, counted as the C library's allocator lays chunks out (8 bytes of header, 16-byte
// steps, 32 bytes at least).
std::size_t gLive = 0, gPeak = 0;

std::size_t ChunkBytes(std::size_t n) {
    return std::max<std::size_t>(32, (n + 8 + 15) & ~std::size_t{15});
}

} // namespace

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

namespace fs = std::filesystem;
using bench_support::CpuNow;
using bench_support::Format;
using bench_support::kRuns;
using bench_support::Ratios;
using bench_support::SpreadOf;

constexpr std::size_t kSize = 10u << 20;

const std::string kSettings =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n  <CAS-POLSKA WAGA=\"Waga\" "
    "MODEL=\"CL5000\" IP=\"127.0.0.1\" PORT=\"20304\" TIMEOUT=\"5000\" RETRY=\"3\"/>\r\n";

std::string Start(const std::string& attributes = {}) {
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DANE" + attributes + " OPERACJA=\"" +
           std::string("Przesyłanietowarów"_pl) + "\">\r\n";
}

// text repeated until the request reaches about kSize.
std::string Fill(std::string head, const std::string& text, const std::string& tail) {
    while (head.size() + tail.size() < kSize) head += text;
    return head + tail;
}

std::string Goods() {
    std::string r = Start();
    for (int i = 1; r.size() < kSize; ++i) {
        std::string n = std::to_string(i);
        r += "<TOWAR>\r\n <KP>" + n + "</KP>\r\n <NA>" + std::string("Ser żółty gouda "_pl) + n +
             "</NA>\r\n <CE>" + std::to_string(i % 1000) + ".5</CE>\r\n <GR>5</GR>\r\n</TOWAR>\r\n";
    }
    return r + "</DANE>\r\n";
}

struct Shape {
    const char* Name;
    std::function<std::string()> Make;
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"goods", Goods},
        {"text-ended",
         [] {
             return Fill(Start() + "<TOWAR><KP>1</KP><NA>" + std::string(64 * 1024, 'A') + "</NA>", "</NA>",
                         "</TOWAR>\r\n</DANE>\r\n");
         }},
        {"outside-item",
         [] {
             return Fill(Start() + "<KP>" + std::string(64 * 1024, '9') + "</KP>", "</KP>",
                         "<TOWAR><KP>1</KP></TOWAR>\r\n</DANE>\r\n");
         }},
        {"amp-text",
         [] { return Fill(Start() + "<TOWAR><KP>1</KP><NA>", "&", "</NA></TOWAR>\r\n</DANE>\r\n"); }},
        {"amp-attribute",
         [] {
             std::string value = Fill("", "&", "");
             return Start(" IDMODELU=\"" + value.substr(0, kSize - 200) + "\"") + "</DANE>\r\n";
         }},
        {"comment",
         [] {
             return Fill(Start() + "<!--", "komentarz ", "-->\r\n<TOWAR><KP>1</KP></TOWAR>\r\n</DANE>\r\n");
         }},
        {"attributes", [] { return Fill(Start().substr(0, Start().size() - 3), " a=\"\"", "/>\r\n"); }},
        {"cut-off",
         [] {
             std::string goods = Goods();
             return goods.substr(0, goods.rfind("<NA>") + 6);
         }},
    };
    return shapes;
}

class NoProgram : public bridge::ProgramRunner {
public:
    bridge::ProgramOutcome Run(const std::string&, const std::vector<std::string>&, const std::string&,
                               const std::function<void()>&) override {
        return {true, 0};
    }
};

std::string Read(const fs::path& p) {
    std::string text;
    if (!platform::ReadWholeFile(p.string(), text)) {
        std::fprintf(stderr, "cannot read %s\n", p.string().c_str());
        std::exit(1);
    }
    return text;
}

double Mb(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

void Measure(const fs::path& root, const Shape& shape) {
    const fs::path current = root / "current", program = root / "program";
    fs::remove_all(root);
    fs::create_directories(current);
    fs::create_directories(program);
    {
        std::string request = shape.Make();
        platform::WriteWholeFile((current / "ster_uni.xml").string(), request);
        platform::WriteWholeFile((current / "Prog_kom.cfg").string(), kSettings);
    }
    const double requestBytes = double(fs::file_size(current / "ster_uni.xml"));
    std::vector<double> plainTime, plainHeap, time, heap;
    std::string report;
    double goodsBytes = 0;
    NoProgram runner;
    bridge::CasPrtcLibrary casprtc(program.string());
    for (int run = -1; run < kRuns; ++run) { // one run first, not counted
        gPeak = gLive;
        std::size_t base = gLive;
        double c = CpuNow();
        { std::string text = Read(current / "ster_uni.xml"); }
        const double plainCpu = CpuNow() - c;
        const double plainPeak = double(gPeak - base);

        fs::remove(program / "Plufeed.XML");
        gPeak = gLive;
        base = gLive;
        c = CpuNow();
        {
            bridge::SilentView view(true);
            bridge::TFrmSubiekt form(view, view, runner, casprtc, {current.string(), program.string()});
            form.ProcessRequest();
        }
        const double cpu = CpuNow() - c;
        const double peak = double(gPeak - base);
        if (run < 0) continue;
        plainTime.push_back(plainCpu);
        plainHeap.push_back(plainPeak);
        time.push_back(cpu);
        heap.push_back(peak);
        goodsBytes = fs::exists(program / "Plufeed.XML") ? double(fs::file_size(program / "Plufeed.XML")) : 0;
        report.clear();
        platform::ReadWholeFile((current / "Raport.xml").string(), report);
    }
    std::vector<double> heapMb, plainHeapMb;
    for (double h : heap) heapMb.push_back(Mb(h));
    for (double h : plainHeap) plainHeapMb.push_back(Mb(h));
    const char* outcome = report.find("<Typ>OK</Typ>") != std::string::npos  ? "OK"
                          : report.find("<Typ>C</Typ>") != std::string::npos ? "C"
                                                                             : "none";
    std::printf("%-14s %5.1f MB  pondero %s s  plain read %s s  ratio %s\n", shape.Name, Mb(requestBytes),
                Format(SpreadOf(time), "%.3f").c_str(), Format(SpreadOf(plainTime), "%.3f").c_str(),
                Format(SpreadOf(Ratios(time, plainTime)), "%.1f").c_str());
    std::printf("%-14s           heap %s MB  plain read %s MB  ratio %s;  Plufeed.XML %.2f MB, report %s\n",
                "", Format(SpreadOf(heapMb), "%.1f").c_str(), Format(SpreadOf(plainHeapMb), "%.1f").c_str(),
                Format(SpreadOf(Ratios(heap, plainHeap)), "%.2f").c_str(), Mb(goodsBytes), outcome);
    fs::remove_all(root);
}

} // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const std::string only = argc > 2 ? argv[2] : "";
    const fs::path root = dir / "vx-request-bench";
    std::printf("request processing against a plain read of the same file: processor time and most heap "
                "held, median (lowest-highest) of %d runs\n",
                kRuns);
    for (const Shape& shape : Shapes())
        if (only.empty() || only == shape.Name) Measure(root, shape);
    return 0;
}
