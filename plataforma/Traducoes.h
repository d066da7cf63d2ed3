#pragma once

// Qt's own texts in Brazilian Portuguese, as every text of ours is: the standard dialogs (file and
// folder choosers, their questions), the calendar of the date fields and the command-line parser's
// messages. Loads Qt's pt_BR translations and makes pt_BR the default locale. Call once, right
// after the application object is made; without the translation files Qt stays in English.
void TraduzirQt();
