<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>About</name>
    <message>
        <source>About QUORVANE</source>
        <translation>Über QUORVANE</translation>
    </message>
    <message>
        <source>QUORVANE Version 1.0</source>
        <translation>QUORVANE Version 1.0</translation>
    </message>
    <message>
        <source>QUORVANE</source>
        <translation>QUORVANE</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>QUORVANE Windows Application</source>
        <translation>QUORVANE Windows-Anwendung</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>QUORVA Document</source>
        <translation>QUORVA-Dokument</translation>
    </message>
    <message>
        <source>QUORVA Files (*.qvn)</source>
        <translation>QUORVA-Dateien (*.qvn)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>Credentials</name>
    <message>
        <source>Invalid username and/or password.</source>
        <translation>Ungültiger Benutzername und/oder ungültiges Kennwort.</translation>
    </message>
    <message>
        <source>Password does not match the verification.</source>
        <translation>Das Kennwort stimmt nicht mit der Bestätigung überein.</translation>
    </message>
    <message>
        <source>Make sure that you remember the password! After the file is saved it can not be decrypted without the correct password.</source>
        <translation>Merken Sie sich das Kennwort gut! Nach dem Speichern lässt sich die Datei ohne das richtige Kennwort nicht mehr entschlüsseln.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Kennwort eingeben</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Kennwort:</translation>
    </message>
    <message>
        <source>Verify:</source>
        <translation>Bestätigen:</translation>
    </message>
    <message>
        <source>Default decryprion pasword</source>
        <translation>Standardkennwort zum Entschlüsseln</translation>
    </message>
    <message>
        <source>This password will be tried every time you open a Quorvane file. Upon failure you will be asked for alternative password.</source>
        <translation>Dieses Kennwort wird bei jedem Öffnen einer Quorvane-Datei versucht. Passt es nicht, werden Sie nach einem anderen Kennwort gefragt.</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Save Changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>%1
This file has been changed by another program. Replace it?</source>
        <translation>%1
Diese Datei wurde von einem anderen Programm geändert. Soll sie ersetzt werden?</translation>
    </message>
    <message>
        <source>%1
A save of this file did not finish, and it may hold part of the new text. Put back its earlier content from %2?</source>
        <translation>%1
Ein Speichern dieser Datei wurde nicht abgeschlossen; sie kann einen Teil des neuen Textes enthalten. Ihren früheren Inhalt aus %2 wiederherstellen?</translation>
    </message>
    <message>
        <source>A save that did not finish kept the file&apos;s earlier content in %1.</source>
        <translation>Ein nicht abgeschlossenes Speichern hat den früheren Inhalt der Datei in %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>Failed to create empty document.</source>
        <translation>Das leere Dokument konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>Unexpected file format.</source>
        <translation>Unerwartetes Dateiformat.</translation>
    </message>
    <message>
        <source>Destination disk drive is full.</source>
        <translation>Das Ziellaufwerk ist voll.</translation>
    </message>
    <message>
        <source>Failed to open document.</source>
        <translation>Das Dokument konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Failed to save document.</source>
        <translation>Das Dokument konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>unexpected end of file</source>
        <translation>unerwartetes Dateiende</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>A document with strong encryption needs a password; it was not saved.</source>
        <translation>Ein Dokument mit starker Verschlüsselung braucht ein Kennwort; es wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>The text has characters or a length that a .qvn file cannot hold; the document stays sealed.</source>
        <translation>Der Text hat Zeichen oder eine Länge, die eine .qvn-Datei nicht fassen kann; das Dokument bleibt versiegelt.</translation>
    </message>
    <message>
        <source>Please enter no more than %1 characters.</source>
        <translation>Bitte geben Sie höchstens %1 Zeichen ein.</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>File Open</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>File Save As</source>
        <translation>Datei speichern unter</translation>
    </message>
    <message>
        <source>%1
This folder does not exist. Choose a folder that exists.</source>
        <translation>%1
Dieser Ordner existiert nicht. Wählen Sie einen vorhandenen Ordner.</translation>
    </message>
</context>
<context>
    <name>FindReplace</name>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Fi&amp;nd what:</source>
        <translation>&amp;Suchen nach:</translation>
    </message>
    <message>
        <source>Re&amp;place with:</source>
        <translation>Ersetzen &amp;durch:</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>&amp;Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>&amp;Down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Find Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>Replace &amp;All</source>
        <translation>&amp;Alle ersetzen</translation>
    </message>
</context>
<context>
    <name>Login</name>
    <message>
        <source>Quorvane Login</source>
        <translation>Quorvane-Anmeldung</translation>
    </message>
    <message>
        <source>You are currently logged in as:</source>
        <translation>Sie sind zurzeit angemeldet als:</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>No session bus and no logind to watch: the login will not end when the session locks.</source>
        <translation>Weder ein Sitzungsbus noch logind lässt sich beobachten: Die Anmeldung endet nicht, wenn die Sitzung gesperrt wird.</translation>
    </message>
    <message>
        <source>Login mode could not start: %1.</source>
        <translation>Der Anmeldemodus konnte nicht starten: %1.</translation>
    </message>
    <message>
        <source>Login mode could not start: the login&apos;s time limits could not be set.</source>
        <translation>Der Anmeldemodus konnte nicht starten: Die Zeitgrenzen der Anmeldung ließen sich nicht setzen.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Toolbar</source>
        <translation>Symbolleiste</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>UF</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>RF</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Caps Lock</source>
        <translation>Feststelltaste</translation>
    </message>
    <message>
        <source>Num Lock</source>
        <translation>Num-Taste</translation>
    </message>
    <message>
        <source>Scroll Lock</source>
        <translation>Rollen-Taste</translation>
    </message>
    <message>
        <source>More Buttons</source>
        <translation>Weitere Schaltflächen</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>Se&amp;curity</source>
        <translation>Si&amp;cherheit</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>Zuletzt geöffnete Datei</translation>
    </message>
    <message>
        <source>&amp;New	Ctrl+N</source>
        <translation>&amp;Neu	Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>Ö&amp;ffnen...	Ctrl+O</translation>
    </message>
    <message>
        <source>&amp;Save	Ctrl+S</source>
        <translation>&amp;Speichern	Ctrl+S</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>&amp;Drucken...	Ctrl+P</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>Druck&amp;vorschau</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>Drucker&amp;einrichtung...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>&amp;Rückgängig	Ctrl+Z</translation>
    </message>
    <message>
        <source>Cu&amp;t	Ctrl+X</source>
        <translation>&amp;Ausschneiden	Ctrl+X</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>&amp;Kopieren	Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Paste	Ctrl+V</source>
        <translation>&amp;Einfügen	Ctrl+V</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>Find &amp;Next	F3</source>
        <translation>&amp;Weitersuchen	F3</translation>
    </message>
    <message>
        <source>&amp;Replace...</source>
        <translation>&amp;Ersetzen...</translation>
    </message>
    <message>
        <source>Set &amp;Password...</source>
        <translation>&amp;Kennwort festlegen...</translation>
    </message>
    <message>
        <source>&amp;Strong Encryption</source>
        <translation>&amp;Starke Verschlüsselung</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Symbolleiste</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>Status&amp;leiste</translation>
    </message>
    <message>
        <source>&amp;About QUORVANE...</source>
        <translation>&amp;Info über QUORVANE...</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>Printing</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Printing %1
on %2
Now printing page %3 of %4</source>
        <translation>%1 wird gedruckt
auf %2
Seite %3 von %4 wird gedruckt</translation>
    </message>
    <message>
        <source>The document could not be printed.</source>
        <translation>Das Dokument konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Printing is not available: %1.</source>
        <translation>Drucken ist nicht verfügbar: %1.</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Print Setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Create a new document</source>
        <translation>Erstellt ein neues Dokument</translation>
    </message>
    <message>
        <source>Open an existing document</source>
        <translation>Öffnet ein vorhandenes Dokument</translation>
    </message>
    <message>
        <source>Save the active document</source>
        <translation>Speichert das aktive Dokument</translation>
    </message>
    <message>
        <source>Save the active document with a new name</source>
        <translation>Speichert das aktive Dokument unter einem neuen Namen</translation>
    </message>
    <message>
        <source>Print the active document</source>
        <translation>Druckt das aktive Dokument</translation>
    </message>
    <message>
        <source>Display full pages</source>
        <translation>Zeigt ganze Seiten an</translation>
    </message>
    <message>
        <source>Change the printer and printing options</source>
        <translation>Ändert den Drucker und die Druckoptionen</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>Öffnet dieses Dokument</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents</source>
        <translation>Beendet die Anwendung; fragt, ob Dokumente gespeichert werden sollen</translation>
    </message>
    <message>
        <source>Undo the last action</source>
        <translation>Macht die letzte Aktion rückgängig</translation>
    </message>
    <message>
        <source>Cut the selection and put it on the Clipboard</source>
        <translation>Schneidet die Auswahl aus und legt sie in die Zwischenablage</translation>
    </message>
    <message>
        <source>Copy the selection and put it on the Clipboard</source>
        <translation>Kopiert die Auswahl und legt sie in die Zwischenablage</translation>
    </message>
    <message>
        <source>Insert Clipboard contents</source>
        <translation>Fügt den Inhalt der Zwischenablage ein</translation>
    </message>
    <message>
        <source>Select the entire document</source>
        <translation>Markiert das ganze Dokument</translation>
    </message>
    <message>
        <source>Erase the selection</source>
        <translation>Löscht die Auswahl</translation>
    </message>
    <message>
        <source>Find the specified text</source>
        <translation>Sucht den angegebenen Text</translation>
    </message>
    <message>
        <source>Repeat the last action</source>
        <translation>Wiederholt die letzte Aktion</translation>
    </message>
    <message>
        <source>Replace specific text with different text</source>
        <translation>Ersetzt bestimmten Text durch anderen Text</translation>
    </message>
    <message>
        <source>Select password</source>
        <translation>Legt das Kennwort fest</translation>
    </message>
    <message>
        <source>Encipher with a strong cipher; such files open only in this version or later</source>
        <translation>Verschlüsselt mit einem starken Verfahren; solche Dateien öffnen sich nur in dieser oder einer späteren Version</translation>
    </message>
    <message>
        <source>Show or hide the toolbar</source>
        <translation>Blendet die Symbolleiste ein oder aus</translation>
    </message>
    <message>
        <source>Show or hide the status bar</source>
        <translation>Blendet die Statusleiste ein oder aus</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>Zeigt Programminformationen, Versionsnummer und Copyright an</translation>
    </message>
</context>
<context>
    <name>Qvn</name>
    <message>
        <source>Type the text; end it with Ctrl-D on a line of its own.</source>
        <translation>Geben Sie den Text ein; beenden Sie ihn mit Strg-D auf einer eigenen Zeile.</translation>
    </message>
    <message>
        <source>(see qvn --help)</source>
        <translation>(siehe qvn --help)</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>kein Befehl angegeben</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>unbekannter Befehl „%1“</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 nimmt keinen Wert an</translation>
    </message>
    <message>
        <source>%1 takes no %2</source>
        <translation>%1 nimmt die Option %2 nicht an</translation>
    </message>
    <message>
        <source>%1 needs a FILE</source>
        <translation>%1 braucht eine DATEI</translation>
    </message>
    <message>
        <source>%1 needs a FILE, not an empty name</source>
        <translation>%1 braucht eine DATEI, keinen leeren Namen</translation>
    </message>
    <message>
        <source>%1: unexpected argument &apos;%2&apos;</source>
        <translation>%1: unerwartetes Argument „%2“</translation>
    </message>
    <message>
        <source>help: unknown command &apos;%1&apos;</source>
        <translation>help: unbekannter Befehl „%1“</translation>
    </message>
    <message>
        <source>%1 needs a descriptor number, not &apos;%2&apos;</source>
        <translation>%1 braucht die Nummer eines Deskriptors, nicht „%2“</translation>
    </message>
    <message>
        <source>%1 %2: no such descriptor</source>
        <translation>%1 %2: kein solcher Deskriptor</translation>
    </message>
    <message>
        <source>%1 needs a number of minutes, not &apos;%2&apos;</source>
        <translation>%1 braucht eine Anzahl Minuten, nicht „%2“</translation>
    </message>
    <message>
        <source>%1 %2: more than a year</source>
        <translation>%1 %2: mehr als ein Jahr</translation>
    </message>
    <message>
        <source>%1: --utf8 and --bytes exclude each other</source>
        <translation>%1: --utf8 und --bytes schließen einander aus</translation>
    </message>
    <message>
        <source>write reads the text from standard input, so --password-fd cannot be 0</source>
        <translation>write liest den Text von der Standardeingabe, daher kann --password-fd nicht 0 sein</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>Standardausgabe</translation>
    </message>
    <message>
        <source>standard error</source>
        <translation>Standardfehlerausgabe</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>a save of this file did not finish, and it may hold part of the new text; its earlier content is in %1</source>
        <translation>ein Speichern dieser Datei wurde nicht beendet, und sie kann zum Teil schon den neuen Text enthalten; ihr früherer Inhalt liegt in %1</translation>
    </message>
    <message>
        <source>%1; nothing was written</source>
        <translation>%1; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>%1; the file holds the new content, but the save did not finish</source>
        <translation>%1; die Datei enthält den neuen Inhalt, aber das Speichern wurde nicht beendet</translation>
    </message>
    <message>
        <source>a sealed file needs a password; nothing was written</source>
        <translation>eine versiegelte Datei braucht ein Kennwort; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>a sealed file needs a password; give the file one with qvn passwd first; nothing was written</source>
        <translation>eine versiegelte Datei braucht ein Kennwort; geben Sie der Datei zuerst mit qvn passwd eines; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>line %1: Windows-1252 has no character %2, which a .qvn file cannot hold; nothing was written</source>
        <translation>Zeile %1: Windows-1252 kennt das Zeichen %2 nicht, also kann eine .qvn-Datei es nicht fassen; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>the text is %1 bytes in Windows-1252, more than the %2 a .qvn file holds; nothing was written</source>
        <translation>der Text hat in Windows-1252 %1 Bytes, mehr als die %2, die eine .qvn-Datei fasst; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>the text has more than the %1 bytes a document holds; nothing was written</source>
        <translation>der Text hat mehr als die %1 Bytes, die ein Dokument fasst; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>the text has more than the %1 bytes a sealed document holds; nothing was written</source>
        <translation>der Text hat mehr als die %1 Bytes, die ein versiegeltes Dokument fasst; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>standard input is not UTF-8 text; nothing was written</source>
        <translation>die Standardeingabe ist kein UTF-8-Text; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>line %1: the input is not valid UTF-8; nothing was written</source>
        <translation>Zeile %1: Die Eingabe ist kein gültiges UTF-8; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>line %1: Windows-1252 has no character %2; nothing was written</source>
        <translation>Zeile %1: Windows-1252 kennt das Zeichen %2 nicht; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>the name is not valid text in this locale</source>
        <translation>der Name ist in der eingestellten Sprachumgebung kein gültiger Text</translation>
    </message>
    <message>
        <source>Windows-1252 has no character %1</source>
        <translation>Windows-1252 kennt das Zeichen %1 nicht</translation>
    </message>
    <message>
        <source>the password holds a character that Windows-1252 lacks</source>
        <translation>das Kennwort enthält ein Zeichen, das Windows-1252 nicht kennt</translation>
    </message>
    <message>
        <source>password: %1</source>
        <translation>Kennwort: %1</translation>
    </message>
    <message>
        <source>the file&apos;s user name has more than %1 characters; give one with --user</source>
        <translation>der Benutzername der Datei hat mehr als %1 Zeichen; geben Sie mit --user einen an</translation>
    </message>
    <message>
        <source>Enter password for %1</source>
        <translation>Kennwort für %1 eingeben</translation>
    </message>
    <message>
        <source>a password is needed and there is no terminal to ask for it; give it with %1 N</source>
        <translation>ein Kennwort wird gebraucht, und es gibt kein Terminal, um danach zu fragen; geben Sie es mit %1 N an</translation>
    </message>
    <message>
        <source>a new password is needed and there is no terminal to ask for it; give it with %1 N</source>
        <translation>ein neues Kennwort wird gebraucht, und es gibt kein Terminal, um danach zu fragen; geben Sie es mit %1 N an</translation>
    </message>
    <message>
        <source>no password given; nothing was written</source>
        <translation>kein Kennwort angegeben; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>no password given; nothing is held</source>
        <translation>kein Kennwort angegeben; es wird nichts vorgehalten</translation>
    </message>
    <message>
        <source>%1; nothing is held</source>
        <translation>%1; es wird nichts vorgehalten</translation>
    </message>
    <message>
        <source>the pair&apos;s time limits could not be set; nothing is held</source>
        <translation>die Zeitgrenzen für Benutzername und Kennwort ließen sich nicht setzen; es wird nichts vorgehalten</translation>
    </message>
    <message>
        <source>(end standard input or interrupt to log out)</source>
        <translation>(zum Abmelden die Standardeingabe beenden oder unterbrechen)</translation>
    </message>
    <message>
        <source>Logged out: the login&apos;s time ran out.</source>
        <translation>Abgemeldet: Die Zeit der Anmeldung ist abgelaufen.</translation>
    </message>
    <message>
        <source>Logged out: the session was locked.</source>
        <translation>Abgemeldet: Die Sitzung wurde gesperrt.</translation>
    </message>
</context>
<context>
    <name>Recovery</name>
    <message>
        <source>Unsaved changes cannot be kept for recovery: %1.</source>
        <translation>Ungespeicherte Änderungen können nicht für eine Wiederherstellung aufbewahrt werden: %1.</translation>
    </message>
    <message>
        <source>%1
This document has changes that were not saved when the editor last ended (%2). Recover them?</source>
        <translation>%1
Dieses Dokument hat Änderungen, die beim letzten Beenden des Editors nicht gespeichert wurden (%2). Sollen sie wiederhergestellt werden?</translation>
    </message>
    <message>
        <source>A recovery copy of this document could not be opened; it is kept as %1.</source>
        <translation>Eine Wiederherstellungskopie dieses Dokuments ließ sich nicht öffnen; sie bleibt als %1 erhalten.</translation>
    </message>
</context>
</TS>
