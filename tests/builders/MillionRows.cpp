/*
 * Builds record sets for the data bench. Text12 gives a 12-byte name for each index: five letters
 * and seven digits. FillFiveFields defines five typed fields, opens the dataset, then appends n
 * records. It fills four of the fields and never sets Pusty.
 */
#include "builders/MillionRows.h"

#include <cstdio>
#include <random>

#include "data/MDataSet.h"

namespace builders {

std::string Text12(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Towar%07d", i % 10000000);
    return buf; // 12 bytes
}

void FillFiveFields(TMDataSet& ds, const std::vector<std::string>& texts, int n, std::uint32_t seed) {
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
        // With seed 0, Id is the record index. Otherwise Id comes from a Mersenne twister seeded
        // with seed, so the same seed repeats the same Ids.
        id->SetAsInteger(seed ? static_cast<std::int32_t>(rng() % 1000000) : i);
        // texts must hold at least n entries; it is indexed without a check.
        name->SetAsString(texts[static_cast<std::size_t>(i)]);
        price->SetAsExtended(i * 0.01L + 0.5L);
        // Dates cycle over 1000 days starting at 45000.25, so i = 1001 gives 45001.25.
        date->SetAsDateTime(45000.25 + i % 1000);
    }
}

} // namespace builders
