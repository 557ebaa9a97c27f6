// backup info, verify and dump.
#include <charconv>
#include <exception>
#include <string>

#include "base/TdtTools.h"
#include "data/MDataSet.h"
#include "data/MField.h"
#include "tool/BackupFile.h"
#include "tool/Commands.h"
#include "tool/Csv.h"

namespace vxtool {

namespace {

// Gives the long date form, then the time with milliseconds, joined by one space; used both for
// header times and for date-time cells in the dump.
std::string DateTimeText(TDateTime value) {
    TdtTools t(value);
    return t.ToString(TdtTools::fmtDateLN) + " " + t.ToString(TdtTools::fmtTimeHMSms);
}

const char* YesNo(bool value) {
    return value ? "tak" : "nie";
}

// Status 0 is a complete header, 1 a bad header checksum, and any other value reads as an
// unfinished copy; callers count every nonzero status as damage.
const char* StatusText(int status) {
    switch (status) {
    case 0:
        return "kompletna";
    case 1:
        return "błędna suma kontrolna nagłówka";
    default:
        return "kopia niedokończona";
    }
}

// Names a block by its position i in the file and by the number stored in its index node; a
// negative number reads as unreadable. For example, i = 3 with BlockNo 7 and type X gives "blok 3
// (numer 7, typ X)".
std::string BlockText(const BackupFile& file, int i) {
    const TMBackupIndexNode& n = file.Node(i);
    return "blok " + std::to_string(i) + " (numer " +
           (n.BlockNo < 0 ? std::string("nieczytelny") : std::to_string(n.BlockNo)) + ", typ " +
           Utf8(n.DataType) + ")";
}

// Shortest text that reads back to the same value, with a point.
template <typename T> std::string NumberText(T value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating null, so the text is cut at result.ptr, the end of what it
    // wrote.
    return std::string(text, result.ptr);
}

// A null field becomes an empty cell, so in the CSV it looks the same as an empty string. Integers
// are written in decimal, floating types in their shortest round-trip form, date-times through
// DateTimeText and all other types as their string form.
std::string FieldText(const TMField& field) {
    if (field.IsNull()) return {};
    switch (field.DataType()) {
    case mftInteger:
        return std::to_string(field.AsInteger());
    case mftFloat:
        return NumberText(field.AsFloat());
    case mftExtended:
        // Widened to long double so the long double overload of NumberText formats it.
        return NumberText(static_cast<long double>(field.AsExtended()));
    case mftDateTime:
        return DateTimeText(field.AsDateTime());
    default:
        return field.AsString();
    }
}

} // namespace

// Prints the header fields, then one line per block with its size and both check flags. The result
// is kDamaged when the header status is nonzero or any block has a header or data error, and kOk
// otherwise. Any exception, including one from opening the file, goes to ReportFileError.
int BackupInfo(Streams& io, const std::string& file) {
    try {
        BackupFile backup(file);
        const TMBackupHeader& h = backup.Header();
        io.out << "Plik: " << Utf8(file) << "\n"
               << "Stan nagłówka: " << StatusText(backup.Status()) << "\n"
               << "Numer pliku: " << h.FileIndex << "\n"
               << "Ostatni plik: " << YesNo(backup.LastFile()) << "\n"
               << "Liczba bloków w nagłówku: "
               << (backup.HeaderBlocks() < 0 ? std::string("brak") : std::to_string(backup.HeaderBlocks()))
               << "\n"
               << "Rozmiar bloku: " << h.BlockSize << "\n"
               << "Początek: " << (backup.Start() ? DateTimeText(*backup.Start()) : "nieczytelny") << "\n"
               << "Koniec: " << (backup.Finish() ? DateTimeText(*backup.Finish()) : "nieczytelny") << "\n"
               << "Bieżąca kopia: " << DateTimeText(h.CurrentBackup) << "\n"
               << "Przyrostowa: " << YesNo(h.Incremental) << "\n"
               << "Poprzednia kopia: " << DateTimeText(h.PreviousBackup) << "\n"
               << "Metoda szyfrowania: " << Utf8(h.EncryptionMethod) << "\n"
               << "Program: " << Utf8(h.ProgramName) << "\n"
               << "Wersja programu: " << Utf8(h.ProgramVersion) << "\n"
               << "Identyfikator bazy: " << Utf8(h.DatabaseID) << "\n"
               << "Rodzaj kopii: " << Utf8(h.BackupType) << "\n"
               << "Użytkownik: " << Utf8(h.User) << "\n"
               << "Stanowisko: " << Utf8(h.Station) << "\n"
               << "Komentarz: " << Utf8(h.Comment) << "\n";
        // Only the eight parameter slots that are not empty are printed, numbered from 1.
        for (int i = 0; i < 8; ++i)
            if (!h.Params[i].empty()) io.out << "Parametr " << i + 1 << ": " << Utf8(h.Params[i]) << "\n";
        io.out << "Bloki: " << backup.Count() << " (błędy nagłówków: " << backup.HeaderErrors()
               << ", błędy danych: " << backup.DataErrors() << ")\n";
        for (int i = 0; i < backup.Count(); ++i) {
            const TMBackupIndexNode& n = backup.Node(i);
            io.out << BlockText(backup, i) << ": " << n.DataSize << " B, nagłówek "
                   << (n.HeaderError ? "błędny" : "dobry") << ", dane " << (n.DataError ? "błędne" : "dobre")
                   << "\n";
        }
        const bool damaged = backup.Status() != 0 || backup.HeaderErrors() > 0 || backup.DataErrors() > 0;
        return damaged ? kDamaged : kOk;
    } catch (...) {
        return ReportFileError(io, file, std::current_exception());
    }
}

// Unlike BackupInfo, this reads every block in full, so a block whose flags are clean but which
// fails to read still counts as damaged. Its problems are joined by commas on one line.
int BackupVerify(Streams& io, const std::string& file) {
    try {
        BackupFile backup(file);
        int damaged = 0;
        if (backup.Status() != 0) io.out << "Nagłówek pliku: " << StatusText(backup.Status()) << "\n";
        // Updated with each index before its block and with Count at the end, so the bar reaches
        // its full length.
        ProgressBar bar(io, backup.Count());
        for (int i = 0; i < backup.Count(); ++i) {
            bar.Update(i);
            const TMBackupIndexNode& n = backup.Node(i);
            std::string problems;
            if (n.HeaderError) problems += "błąd nagłówka bloku";
            if (n.DataError) problems += std::string(problems.empty() ? "" : ", ") + "błąd danych bloku";
            // A fresh dataset for each block; the read is only a check, and its records are
            // discarded.
            TMDataSet ds;
            std::string error;
            if (!backup.Read(i, ds, error)) problems += (problems.empty() ? "" : ", ") + error;
            if (!problems.empty()) {
                ++damaged;
                io.out << BlockText(backup, i) << ": " << problems << "\n";
            }
        }
        bar.Update(backup.Count());
        io.out << "Sprawdzone bloki: " << backup.Count() << ", uszkodzone: " << damaged << "\n";
        // A damaged header alone is enough to give kDamaged, even when every block read cleanly.
        return damaged > 0 || backup.Status() != 0 ? kDamaged : kOk;
    } catch (...) {
        return ReportFileError(io, file, std::current_exception());
    }
}

// The block argument counts only the blocks of dataType, not positions in the file. If that type
// sits at file blocks {2, 5, 9}, block 1 dumps file block 5. An index out of range, or a type with
// no blocks, is reported on err and returns kDamaged with nothing written to out.
int BackupDump(Streams& io, const std::string& file, const std::string& dataType, std::optional<int> block,
               bool cp1250) {
    try {
        BackupFile backup(file);
        std::vector<int> blocks = backup.BlocksOf(dataType);
        if (block) {
            if (*block < 0 || *block >= static_cast<int>(blocks.size())) {
                io.err << "Błąd pliku " << Utf8(file) << ": brak bloku " << *block << " typu "
                       << Utf8(dataType) << " (bloków tego typu: " << blocks.size() << ")\n";
                return kDamaged;
            }
            blocks = {blocks[static_cast<std::size_t>(*block)]};
        } else if (blocks.empty()) {
            io.err << "Błąd pliku " << Utf8(file) << ": brak bloków typu " << Utf8(dataType) << "\n";
            return kDamaged;
        }
        // With cp1250 the strings are written exactly as read; otherwise they are converted to
        // UTF-8.
        auto text = [cp1250](const std::string& s) { return cp1250 ? s : Utf8(s); };
        // The columns are those of the first block read; later blocks fill them by name.
        TMDataSet ds;
        // The header row comes from the first block that reads successfully; if every read fails,
        // out gets no header at all.
        bool header = false;
        int failed = 0;
        ProgressBar bar(io, static_cast<std::int64_t>(blocks.size()));
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            bar.Update(static_cast<std::int64_t>(b));
            std::string error;
            // A failed block is reported and counted, and the dataset is cleared if it is still
            // active, so a partial read leaves nothing behind for the next block; the dump then
            // goes on with the remaining blocks.
            if (!backup.Read(blocks[b], ds, error)) {
                ++failed;
                io.err << "Błąd pliku " << Utf8(file) << ", " << BlockText(backup, blocks[b]) << ": " << error
                       << "\n";
                if (ds.Active()) ds.Clear();
                continue;
            }
            if (!header) {
                header = true;
                CsvRow row;
                for (int f = 0; f < ds.GetFieldCount(); ++f)
                    row.Add(text(ds.Fields()->GetFields(f)->FieldName()));
                io.out << row.Text();
            }
            // One CSV row per record, with the fields in the dataset's own order.
            for (ds.First(); !ds.Eof(); ds.Next()) {
                CsvRow row;
                for (int f = 0; f < ds.GetFieldCount(); ++f)
                    row.Add(text(FieldText(*ds.Fields()->GetFields(f))));
                io.out << row.Text();
            }
            ds.Clear();
        }
        bar.Update(static_cast<std::int64_t>(blocks.size()));
        // Any block that failed makes the whole dump kDamaged, even though the rows of the
        // readable blocks have already been written.
        return failed > 0 ? kDamaged : kOk;
    } catch (...) {
        return ReportFileError(io, file, std::current_exception());
    }
}

} // namespace vxtool
