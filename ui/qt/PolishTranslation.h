#pragma once
// Qt's own texts in Polish: the standard buttons of message boxes ("Tak", "Nie", "Anuluj"), the
// edit fields' context menus and the like, from the translations the system installs with Qt.
class QCoreApplication;

// Loads and installs the translation into the application; false when it is not installed on
// this machine (the texts then stay English).
bool InstallPolishTranslation(QCoreApplication& app);
