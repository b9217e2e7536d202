#pragma once

#include <QIcon>

/// The suite's glyphs: one picture per meaning, so a button says the same thing on every page
/// (every Print button shows the printer of the word processor's toolbar, every Exit the same
/// door). The pictures are full-colour, so an enabled button never looks disabled.
namespace Orvo::Ui::Glyph {

// Documents
inline constexpr char New[] = "document-new";
inline constexpr char Letter[] = "mail-message-new";
inline constexpr char Open[] = "document-open";
inline constexpr char Save[] = "document-save";
inline constexpr char Close[] = "window-close";
inline constexpr char PrintPreview[] = "document-print-preview";
inline constexpr char Print[] = "document-print";
inline constexpr char Email[] = "mail-send";
inline constexpr char Fax[] = "printer";
inline constexpr char FindReplace[] = "edit-find-replace";
inline constexpr char Undo[] = "edit-undo";
inline constexpr char Spelling[] = "tools-check-spelling";
inline constexpr char Font[] = "preferences-desktop-font";
inline constexpr char Character[] = "accessories-character-map";
inline constexpr char Copy[] = "edit-copy";

// Records
inline constexpr char Add[] = "list-add";
inline constexpr char Delete[] = "edit-delete";
inline constexpr char Edit[] = "accessories-text-editor";
inline constexpr char Accept[] = "emblem-default";
inline constexpr char Cancel[] = "process-stop";
inline constexpr char Search[] = "edit-find";
inline constexpr char Dial[] = "call-start";
inline constexpr char YearCalendar[] = "x-office-calendar";
inline constexpr char Comment[] = "document-properties";
inline constexpr char Log[] = "x-office-document";
inline constexpr char View[] = "system-search";
inline constexpr char Refresh[] = "view-refresh";

// Moving
inline constexpr char First[] = "go-first";
inline constexpr char Previous[] = "go-previous";
inline constexpr char Next[] = "go-next";
inline constexpr char Last[] = "go-last";
inline constexpr char PreviousYear[] = "media-seek-backward";
inline constexpr char NextYear[] = "media-seek-forward";

// Files and archives
inline constexpr char Folder[] = "folder-open";
inline constexpr char Files[] = "emblem-documents";
inline constexpr char Archive[] = "package-x-generic";
inline constexpr char Extract[] = "go-down";

// Tools
inline constexpr char Calculate[] = "accessories-calculator";
inline constexpr char Table[] = "x-office-spreadsheet";
inline constexpr char GetMail[] = "mail-send-receive";
inline constexpr char ReplyAll[] = "mail-reply-all";
inline constexpr char Forward[] = "mail-forward";

// The program
inline constexpr char Exit[] = "application-exit";
inline constexpr char Help[] = "help-contents";
inline constexpr char About[] = "help-about";
inline constexpr char Setup[] = "preferences-system";
inline constexpr char Connect[] = "network-wired";
inline constexpr char QuickCommands[] = "system-run";

} // namespace Orvo::Ui::Glyph

namespace Orvo::Ui {

/// The glyph of that name (one of Glyph's), at 24 and 48 pixels; a null icon for a name the
/// program does not carry.
QIcon glyph(const char *name);
/// The program's own icon (window, tray, desktop entry).
QIcon programIcon();

} // namespace Orvo::Ui
