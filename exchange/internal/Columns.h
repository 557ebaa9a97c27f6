#pragma once
// The columns of the exchange buffers' datasets, in their order.
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "data/MDataSet.h"

namespace exchange_columns {

// The goods columns.
enum Tow : int {
    tPlu,
    tKoldod,
    tKod,
    tCena,
    tCenaHurt,
    tCenaNoc,
    tCenaDod,
    tNazwa,
    tStawka,
    tJedn,
    tCzyWazony,
    tPrecyzja,
    tWagowoIlosciowy,
    tOpakowanie,
    tCenaOtwarta,
    tKodOpakowania,
    tPluOpakowania,
    tNrAsort,
    tStatus,
    tNrBuf,
    tPluRec,
    tTrOk,
    tFlag,
    tAddRec,
    tOrgBarcode,
    tOrgStatus,
    tOpis1,
    tOpis2,
    tPKWiU,
    tSWW,
    tTerminW,
    tFdNrSrcBuf,
    tFdFromEcr,
    tFdTowZKontr,
    tOpis3,
    tOpis4,
    tPoziomCen,
    tIleWKodzie,
    tFdDodRabatTow
};

// The customer columns.
enum Kontr : int {
    kKontrId,
    kNazwa,
    kSkrot,
    kUlica,
    kKod,
    kMiasto,
    kTelefon,
    kNIP,
    kKodKarty,
    kTermWaznKarty,
    kKartaAktywna,
    kPoziomRabatu,
    kRabatOdbiorcy,
    kNrBuf,
    kIloscPunktow
};

using Column = std::pair<const char*, TMFieldType>;

// Makes an open dataset with the columns; the fields go into out, in column order.
inline std::unique_ptr<TMDataSet> MakeDataSet(std::initializer_list<Column> columns,
                                              std::vector<TMField*>* out = nullptr) {
    auto ds = std::make_unique<TMDataSet>();
    for (const Column& c : columns) {
        TMField* f = ds->Fields()->Add();
        f->SetName(c.first);
        f->SetType(c.second);
        if (out) out->push_back(f);
    }
    ds->Open();
    return ds;
}

// Empties a dataset at once: closing frees every record.
inline void Empty(TMDataSet& ds) {
    ds.Close();
    ds.Open();
}

} // namespace exchange_columns
