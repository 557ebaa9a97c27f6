// Arbitrary text written through SetAsString into a field of each kind and read back through
// every reader. Conversion errors are expected (EMDataError); anything else is a fault, and a
// text that was stored must read back as the stored kind says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/DataError.h"
#include "data/MDataSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TMDataSet ds;
    const TMFieldType kinds[] = {mftString, mftInteger, mftFloat, mftExtended, mftDateTime};
    for (int i = 0; i < 5; ++i) {
        TMField* f = ds.Fields()->Add();
        f->SetName("F" + std::to_string(i));
        f->SetType(kinds[i]);
    }
    ds.Open();
    ds.Append();
    for (int i = 0; i < 5; ++i) {
        TMField* f = ds.Fields()->GetFields(i);
        bool stored = true;
        try {
            f->SetAsString(text);
        } catch (const EMDataError&) {
            stored = false;
        }
        if (kinds[i] == mftString && (!stored || f->AsString() != text)) std::abort();
        if (stored && f->IsNull()) std::abort();
        auto read = [](auto&& reader) {
            try {
                reader();
            } catch (const EMDataError&) {
            }
        };
        read([&] { (void)f->AsString(); });
        read([&] { (void)f->AsInteger(); });
        read([&] { (void)f->AsFloat(); });
        read([&] { (void)f->AsExtended(); });
        read([&] { (void)f->AsDateTime(); });
        read([&] { (void)f->ToStringSQL(10); });
        read([&] { (void)f->ToFloatSQL(0, 4); });
        read([&] { (void)f->ToDateTimeSQL(TdtTools::fmtSQLAnyDateTime); });
        read([&] { (void)f->Compare(ds.Fields()->GetFields((i + 1) % 5), true); });
        read([&] {
            bool checked = false, enabled = false;
            f->GetCheckState(checked, enabled);
        });
        // A name made of the text: valid or refused, never anything else.
        read([&] { (void)TMField::ValidateName(text); });
    }
    return 0;
}
