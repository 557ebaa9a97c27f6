/*
 * Gives the data library's errors their code, icon and texts. The table pairs a code span with a
 * Polish and an English description. MacDescription looks the code up there and puts the detail in
 * place of the first "{}". Clone and Assign carry only code and detail at this level and leave the
 * rest to EMException.
 */
#include "data/DataError.h"

#include <utility>

#include "base/MacErrorText.h"
#include "platform/Cp1250.h"

namespace {

// "{}" marks where the detail goes.
const macerror_text::CodeTextRow kTexts[] = {
    {301, 322, "Błąd konwersji typu pola '{}'"_pl, "Field '{}' type conversion error"},
    {331, 331, "Pole nie przypisane do obiektu DataSet"_pl, "Null DataSet for field"},
    {332, 332, "Nazwa pola '{}' zawiera niedozwolone znaki"_pl,
     "Field name '{}' contains illegal characters"},
    {333, 333, "Nazwa pola '{}' rozpoczyna się od niedozwolonego znaku"_pl,
     "Field name '{}' begins with illegal character"},
    {334, 334, "Nazwa pola '{}' już została użyta w tej liście pól"_pl,
     "Field name '{}' already used in this field list"},
    {335, 335, "Pole nie zostało dodane do listy"_pl, "Field was not added to field list"},
    {336, 336, "Indeks pola {} znajduje się poza zakresem listy pól"_pl, "Field index {} out of bounds"},
    {337, 337, "Nie znaleziono pola o nazwie {}"_pl, "Field with name '{}' was not found"},
    {338, 338, "Nie znaleziono pola o wewnętrznym indeksie {}"_pl,
     "Field with internal index {} was not found"},
    {341, 341, "DataSet nie jest aktywny. Operacja niedozwolona w tym stanie"_pl,
     "Data set is not active. Illegal operation"},
    {342, 342, "DataSet jest aktywny. Operacja niedozwolona w tym stanie"_pl,
     "Data set is active. Illegal operation"},
    {343, 343, "DataSet jest pusty. Operacja niedozwolona w tym stanie"_pl,
     "Data set is empty. Illegal operation"},
    {344, 344, "DataSet przeznaczony tylko do odczytu. Operacja niedozwolona w tym stanie"_pl,
     "Data set is read-only. Illegal operation"},
    {345, 345, "DataSet jest w trybie aktualizacji. Operacja niedozwolona w tym stanie"_pl,
     "Data set is in updating mode. Illegal operation"},
    {346, 346, "Dane użytkownika nie mogą być przechowywane w klasie '{}'"_pl,
     "Custom data storage not implemented in class '{}'"},
    {347, 347,
     "Nie przypisano procedur obsługi potrzebnych do sortowania (OnCacheCurrentValue i OnCompareCurrentValue)"_pl,
     "Events required for sorting not assigned (OnCacheCurrentValue and OnCompareCurrentValue)"},
    {348, 348, "Nie przypisano procedury obsługi potrzebnej do wyszukiwania (OnCompareCurrentValue)"_pl,
     "Event required for searching not assigned (OnCompareCurrentValue)"},
    {351, 372, "Błąd konwersji typu parametru '{}'"_pl, "Parameter '{}' type conversion error"},
    {381, 381, "Nazwa parametru '{}' zawiera niedozwolone znaki"_pl,
     "Parameter name '{}' contains illegal characters"},
    {382, 382, "Nazwa parametru '{}' rozpoczyna się od niedozwolonego znaku"_pl,
     "Parameter name '{}' begins with illegal character"},
    {383, 383, "Nazwa parametru '{}' już została użyta w tej liście parametrów"_pl,
     "Parameter name '{}' already used in this parameter list"},
    {384, 384, "Parametr nie został dodany do listy"_pl, "Parameter was not added to parameter list"},
    {385, 385, "Indeks parametru {} znajduje się poza zakresem listy parametrów"_pl,
     "Parameter index {} out of bounds"},
    {386, 386, "Nie znaleziono parametru o nazwie '{}'"_pl, "Parameter with name '{}' was not found"},
    {387, 387, "Parametery nie są obsługiwane"_pl, "Parameters are not supported"},
    {391, 391, "Brak połączenia z bazą danych. Operacja niedozwolona w tym stanie"_pl,
     "Database link not established. Illegal operation for this state"},
    {392, 392, "Trwa transakcja. Nie można otworzyć kolejnej transakcji"_pl,
     "Already in a database transaction"},
    {393, 393, "Transakcja nie została rozpoczęta. Nie można zamknąć transakcji"_pl,
     "Not in a database transaction"},
    {396, 397, "Połączenie do bazy danych nie zostało przypisane lub nie jest otwarte"_pl,
     "Database link not assigned or not connected"},
    {398, 398, "Używany link nie implementuje parametryzowanych poleceń"_pl,
     "Parameterized update not implemented by used link"},
    {1301, 1301, "Błąd sekwencji backupu"_pl, "Backup sequence error"},
    {1302, 1302, "Nieznany format pliku backup"_pl, "Backup file unknown format"},
    {1303, 1303, "Brak miejsca w bloku backupu na definicje pól"_pl,
     "No place in backup block for field definitions"},
    {1304, 1304, "Brak miejsca w bloku backupu na wartości pól"_pl,
     "No place in backup block for field values"},
    {1305, 1305, "Błąd nagłówka bloku backupu"_pl, "Backup block header error"},
    {1306, 1306, "Błąd danych bloku backupu"_pl, "Backup block data error"},
    {1307, 1307, "Danych bloku backupu nie można odczytać"_pl, "Backup block data unreadable"},
};

} // namespace

EMDataError::EMDataError(int code, std::string detail, const std::exception* inner)
    : EMException(inner), code_(code), detail_(std::move(detail)) {
    // Runs in the body, once code_ and detail_ hold their values. A virtual call made from a
    // constructor reaches EMDataError's own overrides, not those of a derived class.
    FixMessage();
}

EMDataError::~EMDataError() = default;

TMacIcon EMDataError::MacIcon() const {
    // Every data error shows the error icon, whatever its code.
    return micError;
}

std::string EMDataError::MacCode() const {
    // For example, code 341 reads "DT/341".
    return "DT/" + std::to_string(code_);
}

std::string EMDataError::MacMessage() const {
    // The message is the same for every code, so only the description tells the failures apart.
    return macerror_text::Choose("Błąd operacji na danych"_pl, "Data management error");
}

std::string EMDataError::MacDescription() const {
    // The text is looked up on each call rather than stored, so it follows the language in force
    // when it is read, not when the error was thrown.
    std::string text = macerror_text::FindText(kTexts, code_);
    // Only the first "{}" is filled: code 336 with detail "7" gives "Field index 7 out of bounds"
    // in English. A text without "{}" is returned as found and the detail is dropped, and an empty
    // detail just removes the marker.
    if (std::size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, detail_);
    return text;
}

std::unique_ptr<EMException> EMDataError::Clone() const {
    return std::make_unique<EMDataError>(code_, detail_);
}

void EMDataError::Assign(const EMException* source) {
    // The name check runs first and the dynamic_cast confirms it. A null source or one of another
    // class leaves code and detail as they were, and the base Assign still runs.
    if (source && source->InheritsFromName("EMDataError"))
        if (const auto* same = dynamic_cast<const EMDataError*>(source)) {
            // Both are taken together, so a description never pairs one error's code with
            // another's detail.
            code_ = same->code_;
            detail_ = same->detail_;
        }
    EMException::Assign(source);
}
