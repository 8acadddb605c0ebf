<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DevicesView</name>
    <message>
        <source>No devices discovered</source>
        <translation>Keine Geräte gefunden</translation>
    </message>
    <message>
        <source>Waiting for nearby devices to connect...</source>
        <translation>Warte auf Geräte in der Nähe …</translation>
    </message>
    <message>
        <source>Ready to share files</source>
        <translation>Bereit zum Teilen von Dateien</translation>
    </message>
    <message>
        <source>Paired phones</source>
        <translation>Gekoppelte Telefone</translation>
    </message>
    <message>
        <source>No phone is paired. Scan the code in Send from Phone to pair one.</source>
        <translation>Kein Telefon gekoppelt. Scannen Sie den Code unter „Vom Telefon senden“, um eines zu koppeln.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation>%1 umbenennen</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Vergessen</translation>
    </message>
    <message>
        <source>Forget %1</source>
        <translation>%1 vergessen</translation>
    </message>
    <message>
        <source>Always accepted</source>
        <translation>Immer angenommen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>%1 entfernen</translation>
    </message>
    <message>
        <source>Forget Phone</source>
        <translation>Telefon vergessen</translation>
    </message>
    <message>
        <source>Forget %1? It must scan the code again to send as a paired phone.</source>
        <translation>%1 vergessen? Das Telefon muss den Code erneut scannen, um als gekoppeltes Telefon zu senden.</translation>
    </message>
    <message>
        <source>Rename Phone</source>
        <translation>Telefon umbenennen</translation>
    </message>
    <message>
        <source>Remove Address</source>
        <translation>Adresse entfernen</translation>
    </message>
    <message>
        <source>Stop always accepting from %1? What it sends next is treated as from any phone that is not paired.</source>
        <translation>Nicht mehr immer von %1 annehmen? Was es künftig sendet, wird wie von jedem nicht gekoppelten Telefon behandelt.</translation>
    </message>
</context>
<context>
    <name>FilesView</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>No files received</source>
        <translation>Keine Dateien empfangen</translation>
    </message>
    <message>
        <source>Files from connected devices will appear here</source>
        <translation>Dateien von verbundenen Geräten erscheinen hier</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>Größe: %1</translation>
    </message>
    <message>
        <source>Missing: moved or deleted outside Pelnor</source>
        <translation>Fehlt: außerhalb von Pelnor verschoben oder gelöscht</translation>
    </message>
    <message>
        <source>Hide details of %1</source>
        <translation>Details zu %1 ausblenden</translation>
    </message>
    <message>
        <source>Show details of %1</source>
        <translation>Details zu %1 anzeigen</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Transfer Speed</source>
        <translation>Übertragungsrate</translation>
    </message>
    <message>
        <source>Max Speed</source>
        <translation>Höchstrate</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>Aus Liste entfernen</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Datei löschen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1?</source>
        <translation>Möchten Sie %1 wirklich löschen?</translation>
    </message>
    <message>
        <source>Clear Files List</source>
        <translation>Dateiliste leeren</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the files list? This will only remove files from the list, not delete them from your device.</source>
        <translation>Möchten Sie die Dateiliste wirklich leeren? Die Dateien werden nur aus der Liste entfernt, nicht von Ihrem Gerät gelöscht.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>ListHeader</name>
    <message>
        <source>Clear All</source>
        <translation>Alle leeren</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message numerus="yes">
        <source>Devices, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Geräte, %n Gerät</numerusform>
            <numerusform>Geräte, %n Geräte</numerusform>
        </translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Nachrichten</translation>
    </message>
    <message numerus="yes">
        <source>Messages, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Nachrichten, %n Nachricht</numerusform>
            <numerusform>Nachrichten, %n Nachrichten</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message numerus="yes">
        <source>Files, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Dateien, %n Datei</numerusform>
            <numerusform>Dateien, %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Shared</source>
        <translation>Geteilt</translation>
    </message>
    <message numerus="yes">
        <source>Shared, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Geteilt, %n Element</numerusform>
            <numerusform>Geteilt, %n Elemente</numerusform>
        </translation>
    </message>
    <message>
        <source>Drop to share with your paired phones</source>
        <translation>Ablegen, um mit Ihren gekoppelten Telefonen zu teilen</translation>
    </message>
    <message>
        <source>Please select at least one file</source>
        <translation>Bitte wählen Sie mindestens eine Datei aus</translation>
    </message>
</context>
<context>
    <name>MessagesView</name>
    <message>
        <source>Messages</source>
        <translation>Nachrichten</translation>
    </message>
    <message>
        <source>No messages received</source>
        <translation>Keine Nachrichten empfangen</translation>
    </message>
    <message>
        <source>Messages from connected devices will appear here</source>
        <translation>Nachrichten von verbundenen Geräten erscheinen hier</translation>
    </message>
    <message>
        <source>Tap to open link</source>
        <translation>Tippen, um den Link zu öffnen</translation>
    </message>
    <message>
        <source>Copy message</source>
        <translation>Nachricht kopieren</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>Link öffnen</translation>
    </message>
    <message>
        <source>Clear Messages</source>
        <translation>Nachrichten leeren</translation>
    </message>
    <message>
        <source>Are you sure you want to clear all messages?</source>
        <translation>Möchten Sie wirklich alle Nachrichten leeren?</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>New message received</source>
        <translation>Neue Nachricht empfangen</translation>
    </message>
</context>
<context>
    <name>OfferDialog</name>
    <message>
        <source>Android: %1 needs to send files</source>
        <translation>Android: %1 möchte Dateien senden</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle leeren</translation>
    </message>
    <message>
        <source>Reject All</source>
        <translation>Alle ablehnen</translation>
    </message>
    <message>
        <source>Accept Selected</source>
        <translation>Auswahl annehmen</translation>
    </message>
    <message>
        <source>Confirm Rejection</source>
        <translation>Ablehnen bestätigen</translation>
    </message>
    <message>
        <source>Are you sure you want to reject all files?</source>
        <translation>Möchten Sie wirklich alle Dateien ablehnen?</translation>
    </message>
    <message>
        <source>Confirm Selection</source>
        <translation>Auswahl bestätigen</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to accept %n selected files?</source>
        <translation>
            <numerusform>Möchten Sie die ausgewählte Datei wirklich annehmen?</numerusform>
            <numerusform>Möchten Sie die %n ausgewählten Dateien wirklich annehmen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
</context>
<context>
    <name>OfferRow</name>
    <message>
        <source>Select %1</source>
        <translation>%1 auswählen</translation>
    </message>
    <message>
        <source>Size: %1
Type: %2</source>
        <translation>Größe: %1
Typ: %2</translation>
    </message>
    <message>
        <source>Accept %1</source>
        <translation>%1 annehmen</translation>
    </message>
    <message>
        <source>Reject %1</source>
        <translation>%1 ablehnen</translation>
    </message>
</context>
<context>
    <name>PreparingDialog</name>
    <message>
        <source>Preparing App Download</source>
        <translation>App-Download wird vorbereitet</translation>
    </message>
    <message>
        <source>Extracting APK file, please wait...</source>
        <translation>APK-Datei wird entpackt, bitte warten …</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pelnor keeps running</source>
        <translation>Pelnor läuft weiter</translation>
    </message>
    <message>
        <source>It goes on receiving from phones. Quit it from the tray icon&apos;s menu.</source>
        <translation>Es empfängt weiter von Telefonen. Beenden Sie es über das Menü des Symbols im Infobereich.</translation>
    </message>
    <message>
        <source>The history could not be read; a new one was started. The old file: %1</source>
        <translation>Der Verlauf konnte nicht gelesen werden; ein neuer wurde begonnen. Die alte Datei: %1</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1 %2</source>
        <translation>Pelnor — empfange %1 %2</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1</source>
        <translation>Pelnor — empfange %1</translation>
    </message>
    <message>
        <source>Pelnor — ready</source>
        <translation>Pelnor — bereit</translation>
    </message>
    <message>
        <source>Pelnor — starting</source>
        <translation>Pelnor — startet</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
</context>
<context>
    <name>SendDialog</name>
    <message>
        <source>No Android app is included. Any phone can send from its browser:</source>
        <translation>Keine Android-App enthalten. Jedes Telefon kann über seinen Browser senden:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>SendPanel</name>
    <message>
        <source>Send from any phone</source>
        <translation>Von jedem Telefon senden</translation>
    </message>
    <message>
        <source>Scan the code with the phone&apos;s camera, or open this address in its browser. No app needed.</source>
        <translation>Scannen Sie den Code mit der Kamera des Telefons oder öffnen Sie diese Adresse in seinem Browser. Keine App nötig.</translation>
    </message>
    <message>
        <source>This computer has no network connection a phone could reach. Connect it to the phone&apos;s Wi-Fi network.</source>
        <translation>Dieser Computer hat keine Netzwerkverbindung, die ein Telefon erreichen kann. Verbinden Sie ihn mit dem WLAN des Telefons.</translation>
    </message>
</context>
<context>
    <name>SenderQuestionDialog</name>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Always accept from %1</source>
        <translation>Immer von %1 annehmen</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Start Pelnor when you log in</source>
        <translation>Pelnor bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Keep receiving in the tray when the window is closed</source>
        <translation>Nach dem Schließen des Fensters im Infobereich weiter empfangen</translation>
    </message>
    <message>
        <source>Open links from phones automatically</source>
        <translation>Links von Telefonen automatisch öffnen</translation>
    </message>
    <message>
        <source>When a phone that is not paired sends</source>
        <translation>Wenn ein nicht gekoppeltes Telefon sendet</translation>
    </message>
    <message>
        <source>Ask me</source>
        <translation>Nachfragen</translation>
    </message>
    <message>
        <source>Receive everything</source>
        <translation>Alles empfangen</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Received files go to</source>
        <translation>Empfangene Dateien landen in</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Ändern …</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Changes to the folder, to links and to the language take effect when Pelnor next starts.</source>
        <translation>Änderungen an Ordner, Links und Sprache werden beim nächsten Start von Pelnor wirksam.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Jetzt neu starten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>SharedView</name>
    <message>
        <source>Share Files…</source>
        <translation>Dateien teilen …</translation>
    </message>
    <message>
        <source>Paste or type a text to share</source>
        <translation>Text zum Teilen einfügen oder eingeben</translation>
    </message>
    <message>
        <source>Text to share</source>
        <translation>Zu teilender Text</translation>
    </message>
    <message>
        <source>Share Text</source>
        <translation>Text teilen</translation>
    </message>
    <message>
        <source>Shared with phones</source>
        <translation>Mit Telefonen geteilt</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Nothing shared</source>
        <translation>Nichts geteilt</translation>
    </message>
    <message>
        <source>Files and texts you share here can be fetched by your paired phones from their send page.</source>
        <translation>Dateien und Texte, die Sie hier teilen, können Ihre gekoppelten Telefone über ihre Sendeseite abrufen.</translation>
    </message>
    <message>
        <source>Drop files onto the window to share them.</source>
        <translation>Ziehen Sie Dateien in das Fenster, um sie zu teilen.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>%1 entfernen</translation>
    </message>
    <message>
        <source>Remove All Shared Items</source>
        <translation>Alle geteilten Elemente entfernen</translation>
    </message>
    <message>
        <source>Stop sharing every file and text? Phones can no longer fetch them; nothing is deleted.</source>
        <translation>Das Teilen aller Dateien und Texte beenden? Telefone können sie dann nicht mehr abrufen; gelöscht wird nichts.</translation>
    </message>
</context>
<context>
    <name>StatusPanel</name>
    <message>
        <source>Server Running</source>
        <translation>Server läuft</translation>
    </message>
    <message>
        <source>Server Offline</source>
        <translation>Server offline</translation>
    </message>
    <message>
        <source>Your device is discoverable and ready to share files</source>
        <translation>Ihr Gerät ist sichtbar und bereit zum Teilen von Dateien</translation>
    </message>
    <message>
        <source>Start server to begin file sharing</source>
        <translation>Starten Sie den Server, um Dateien zu teilen</translation>
    </message>
</context>
<context>
    <name>TopBar</name>
    <message>
        <source>Send from Phone</source>
        <translation>Vom Telefon senden</translation>
    </message>
    <message>
        <source>Get App</source>
        <translation>App holen</translation>
    </message>
    <message>
        <source>No App Needed</source>
        <translation>Keine App nötig</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>TransferPanel</name>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Sending %1 to %2</source>
        <translation>Sende %1 an %2</translation>
    </message>
    <message>
        <source>Receiving File...</source>
        <translation>Datei wird empfangen …</translation>
    </message>
    <message>
        <source>To %1</source>
        <translation>An %1</translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>Von %1</translation>
    </message>
    <message>
        <source>Sending %1 to %2, %3</source>
        <translation>Sende %1 an %2, %3</translation>
    </message>
    <message>
        <source>Receiving %1, %2</source>
        <translation>Empfange %1, %2</translation>
    </message>
    <message>
        <source>Receiving file, %1</source>
        <translation>Empfange Datei, %1</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>Rate: %1</translation>
    </message>
    <message>
        <source>Max: %1</source>
        <translation>Max.: %1</translation>
    </message>
</context>
<context>
    <name>pelnor::ArrivalNotices</name>
    <message>
        <source>Received file: %1</source>
        <translation>Datei empfangen: %1</translation>
    </message>
    <message>
        <source>Received message: %1</source>
        <translation>Nachricht empfangen: %1</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>A notification&apos;s action that brings the window forward</extracomment>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>pelnor::Lists</name>
    <message>
        <source>today %1</source>
        <translation>heute %1</translation>
    </message>
    <message>
        <source>yesterday %1</source>
        <translation>gestern %1</translation>
    </message>
    <message>
        <source>d MMM HH:mm</source>
        <extracomment>A date and time of this year: QLocale&apos;s format letters (&quot;3 Mar 14:02&quot;)</extracomment>
        <translation>d. MMM HH:mm</translation>
    </message>
    <message>
        <source>d MMM yyyy</source>
        <extracomment>A date of an earlier year: QLocale&apos;s format letters (&quot;3 Mar 2024&quot;)</extracomment>
        <translation>d. MMM yyyy</translation>
    </message>
    <message>
        <source>Last seen %1, %2</source>
        <translation>Zuletzt gesehen: %1, %2</translation>
    </message>
    <message>
        <source>Accepted %1</source>
        <translation>Angenommen %1</translation>
    </message>
    <message>
        <source>%1 - Android Device</source>
        <translation>%1 – Android-Gerät</translation>
    </message>
    <message>
        <source>%1… (%2 in all)</source>
        <extracomment>A long text&apos;s row: its start, then its whole size</extracomment>
        <translation>%1… (insgesamt %2)</translation>
    </message>
    <message>
        <source>Received file: %1 (%2)</source>
        <translation>Datei empfangen: %1 (%2)</translation>
    </message>
    <message>
        <source>Not fetched yet</source>
        <translation>Noch nicht abgerufen</translation>
    </message>
    <message>
        <source>Fetched once</source>
        <translation>Einmal abgerufen</translation>
    </message>
    <message>
        <source>No longer there</source>
        <translation>Nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>Changed since shared</source>
        <translation>Seit dem Teilen geändert</translation>
    </message>
    <message numerus="yes">
        <source>Fetched %n times</source>
        <translation>
            <numerusform>%n-mal abgerufen</numerusform>
            <numerusform>%n-mal abgerufen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::QtFrontend</name>
    <message numerus="yes">
        <source>Received call history: %n entries</source>
        <translation>
            <numerusform>Anrufliste empfangen: %n Eintrag</numerusform>
            <numerusform>Anrufliste empfangen: %n Einträge</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenActions</name>
    <message>
        <source>Message copied to clipboard</source>
        <translation>Nachricht in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Only the start of the message is kept; copied that</source>
        <translation>Nur der Anfang der Nachricht ist erhalten; dieser wurde kopiert</translation>
    </message>
    <message>
        <source>Error opening file: %1</source>
        <translation>Fehler beim Öffnen der Datei: %1</translation>
    </message>
    <message>
        <source>Error sharing file: %1</source>
        <translation>Fehler beim Teilen der Datei: %1</translation>
    </message>
    <message>
        <source>Error deleting file: %1</source>
        <translation>Fehler beim Löschen der Datei: %1</translation>
    </message>
    <message>
        <source>File deleted successfully</source>
        <translation>Datei gelöscht</translation>
    </message>
    <message>
        <source>Share with Phones</source>
        <translation>Mit Telefonen teilen</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>APK file already in Downloads folder</source>
        <translation>APK-Datei ist bereits im Download-Ordner</translation>
    </message>
    <message>
        <source>Error extracting APK: %1</source>
        <translation>Fehler beim Entpacken der APK: %1</translation>
    </message>
    <message>
        <source>APK file has been saved to your Downloads folder</source>
        <translation>Die APK-Datei wurde in Ihrem Download-Ordner gespeichert</translation>
    </message>
    <message>
        <source>Not a file that can be shared: %1</source>
        <translation>Keine Datei, die geteilt werden kann: %1</translation>
    </message>
    <message numerus="yes">
        <source>Remove some shared items first: at most %n are shared at once.</source>
        <translation>
            <numerusform>Entfernen Sie zuerst geteilte Elemente: Höchstens %n Element kann gleichzeitig geteilt werden.</numerusform>
            <numerusform>Entfernen Sie zuerst geteilte Elemente: Höchstens %n Elemente können gleichzeitig geteilt werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no text to share.</source>
        <translation>Es gibt keinen Text zum Teilen.</translation>
    </message>
    <message>
        <source>The text is too long to share: at most %1 KB.</source>
        <translation>Der Text ist zu lang zum Teilen: höchstens %1 KB.</translation>
    </message>
    <message numerus="yes">
        <source>%1 (and %n more not shared)</source>
        <extracomment>A refusal, then how many more of the items shared at once were refused too</extracomment>
        <translation>
            <numerusform>%1 (und %n weiteres Element nicht geteilt)</numerusform>
            <numerusform>%1 (und %n weitere Elemente nicht geteilt)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenRequests</name>
    <message>
        <source>%1 wants to send a text</source>
        <translation>%1 möchte einen Text senden</translation>
    </message>
    <message>
        <source>%1 wants to send its call history</source>
        <translation>%1 möchte seine Anrufliste senden</translation>
    </message>
    <message>
        <source>%1 wants to send files: %2</source>
        <translation>%1 möchte Dateien senden: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 wants to send files: %2 and %n more</source>
        <translation>
            <numerusform>%1 möchte Dateien senden: %2 und %n weitere</numerusform>
            <numerusform>%1 möchte Dateien senden: %2 und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 wants to send a file</source>
        <translation>%1 möchte eine Datei senden</translation>
    </message>
    <message>
        <source>%1 wants to send a file (%2)</source>
        <translation>%1 möchte eine Datei senden (%2)</translation>
    </message>
    <message>
        <source>%1 wants to send %2 (%3)</source>
        <translation>%1 möchte „%2“ senden (%3)</translation>
    </message>
</context>
<context>
    <name>pelnor::Settings</name>
    <message>
        <source>System default</source>
        <translation>Systemstandard</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <source>Pelnor cannot write to %1</source>
        <translation>Pelnor kann nicht in %1 schreiben</translation>
    </message>
    <message>
        <source>Folder for Received Files</source>
        <translation>Ordner für empfangene Dateien</translation>
    </message>
</context>
<context>
    <name>pelnor::Tray</name>
    <message>
        <source>Show Pelnor</source>
        <translation>Pelnor anzeigen</translation>
    </message>
    <message>
        <source>Send from a Browser</source>
        <translation>Über einen Browser senden</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
</TS>
