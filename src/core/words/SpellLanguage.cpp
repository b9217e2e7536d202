/*
 * Holds the spelling check's per-language settings as one fixed table, built once on first use and
 * shared by reference for the rest of the program. Each entry names its dictionary files, lists
 * its accent characters and gives the dialog's texts in that language.
 */
#include "core/words/SpellLanguage.h"

#include <array>

namespace Orvo::Words {

const SpellLanguage &SpellLanguage::of(int languageIndex)
{
    // Entries are in interface-language order, 0 English to 4 Spanish. Each lists its values in
    // the order the struct declares its fields: file word, accents, caption, then the dialog texts
    // through addQuestion. English and Italian have an empty accents string, so their dialogs
    // offer no accent buttons. A function-local static is initialized once, even with several
    // threads calling, and lives to the program's end, so the returned references never dangle.
    static const std::array<SpellLanguage, 5> languages{{
        {QStringLiteral("english"), QString(), QStringLiteral("Spell Check"),
         QStringLiteral("Not in dictionary:"), QStringLiteral("&Change to:"), QStringLiteral("S&uggestions:"),
         QStringLiteral("(no suggestions)"), QStringLiteral("&Replace"), QStringLiteral("Replace &All"),
         QStringLiteral("&Skip"), QStringLiteral("S&kip All"), QStringLiteral("A&dd"),
         QStringLiteral("Cancel"), QStringLiteral("Checking..."),
         QStringLiteral("The spell check is complete."),
         QStringLiteral("Add \"%1\" to the user dictionary?")},
        {QStringLiteral("french"), QStringLiteral("àâçéèêëîïôùûüÿœæ"),
         QStringLiteral("Vérification orthographique"), QStringLiteral("Absent du dictionnaire :"),
         QStringLiteral("Remplacer &par :"), QStringLiteral("&Suggestions :"),
         QStringLiteral("(aucune suggestion)"), QStringLiteral("&Remplacer"),
         QStringLiteral("Remplacer &tout"), QStringLiteral("&Ignorer"), QStringLiteral("Ignorer t&out"),
         QStringLiteral("A&jouter"), QStringLiteral("A&nnuler"), QStringLiteral("Vérification..."),
         QStringLiteral("La vérification orthographique est terminée."),
         QStringLiteral("Ajouter « %1 » au dictionnaire personnel ?")},
        {QStringLiteral("german"), QStringLiteral("äöüßÄÖÜ"), QStringLiteral("Rechtschreibprüfung"),
         QStringLiteral("Nicht im Wörterbuch:"), QStringLiteral("Ä&ndern in:"),
         QStringLiteral("&Vorschläge:"), QStringLiteral("(keine Vorschläge)"), QStringLiteral("&Ersetzen"),
         QStringLiteral("&Alle ersetzen"), QStringLiteral("Ü&berspringen"),
         QStringLiteral("Alle übers&pringen"), QStringLiteral("&Hinzufügen"), QStringLiteral("Abb&rechen"),
         QStringLiteral("Prüfung..."), QStringLiteral("Die Rechtschreibprüfung ist abgeschlossen."),
         QStringLiteral("„%1“ zum Benutzerwörterbuch hinzufügen?")},
        {QStringLiteral("italian"), QString(), QStringLiteral("Controllo ortografico"),
         QStringLiteral("Non nel dizionario:"), QStringLiteral("&Cambia in:"),
         QStringLiteral("Su&ggerimenti:"), QStringLiteral("(nessun suggerimento)"),
         QStringLiteral("&Sostituisci"), QStringLiteral("Sostituisci &tutto"), QStringLiteral("&Ignora"),
         QStringLiteral("Ignora t&utto"), QStringLiteral("&Aggiungi"), QStringLiteral("A&nnulla"),
         QStringLiteral("Controllo in corso..."), QStringLiteral("Il controllo ortografico è terminato."),
         QStringLiteral("Aggiungere «%1» al dizionario personale?")},
        {QStringLiteral("spanish"), QStringLiteral("áéíóúñü¿¡ÁÉÍÓÚÑ"), QStringLiteral("Revisión ortográfica"),
         QStringLiteral("No está en el diccionario:"), QStringLiteral("Ca&mbiar a:"),
         QStringLiteral("&Sugerencias:"), QStringLiteral("(sin sugerencias)"), QStringLiteral("&Reemplazar"),
         QStringLiteral("Reemplazar &todo"), QStringLiteral("&Omitir"), QStringLiteral("Omitir to&do"),
         QStringLiteral("A&gregar"), QStringLiteral("&Cancelar"), QStringLiteral("Revisando..."),
         QStringLiteral("La revisión ortográfica ha terminado."),
         QStringLiteral("¿Agregar «%1» al diccionario personal?")},
    }};
    // Any index outside 0..4, negative ones included, falls back to entry 0, English; for example
    // of(7) and of(-1) both return English.
    return languages[languageIndex >= 0 && languageIndex < int(languages.size()) ? languageIndex : 0];
}

} // namespace Orvo::Words
