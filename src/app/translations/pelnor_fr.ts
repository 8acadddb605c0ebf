<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>DevicesView</name>
    <message>
        <source>No devices discovered</source>
        <translation>Aucun appareil détecté</translation>
    </message>
    <message>
        <source>Waiting for nearby devices to connect...</source>
        <translation>En attente d’appareils à proximité…</translation>
    </message>
    <message>
        <source>Ready to share files</source>
        <translation>Prêt à partager des fichiers</translation>
    </message>
    <message>
        <source>Paired phones</source>
        <translation>Téléphones associés</translation>
    </message>
    <message>
        <source>No phone is paired. Scan the code in Send from Phone to pair one.</source>
        <translation>Aucun téléphone associé. Scannez le code dans « Envoyer depuis le téléphone » pour en associer un.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation>Renommer %1</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Oublier</translation>
    </message>
    <message>
        <source>Forget %1</source>
        <translation>Oublier %1</translation>
    </message>
    <message>
        <source>Always accepted</source>
        <translation>Toujours acceptés</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>Retirer %1</translation>
    </message>
    <message>
        <source>Forget Phone</source>
        <translation>Oublier le téléphone</translation>
    </message>
    <message>
        <source>Forget %1? It must scan the code again to send as a paired phone.</source>
        <translation>Oublier %1 ? Il devra scanner à nouveau le code pour envoyer en tant que téléphone associé.</translation>
    </message>
    <message>
        <source>Rename Phone</source>
        <translation>Renommer le téléphone</translation>
    </message>
    <message>
        <source>Remove Address</source>
        <translation>Retirer l’adresse</translation>
    </message>
    <message>
        <source>Stop always accepting from %1? What it sends next is treated as from any phone that is not paired.</source>
        <translation>Ne plus toujours accepter de %1 ? Ses prochains envois seront traités comme ceux de tout téléphone non associé.</translation>
    </message>
</context>
<context>
    <name>FilesView</name>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>No files received</source>
        <translation>Aucun fichier reçu</translation>
    </message>
    <message>
        <source>Files from connected devices will appear here</source>
        <translation>Les fichiers des appareils connectés apparaîtront ici</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>Taille : %1</translation>
    </message>
    <message>
        <source>Missing: moved or deleted outside Pelnor</source>
        <translation>Introuvable : déplacé ou supprimé hors de Pelnor</translation>
    </message>
    <message>
        <source>Hide details of %1</source>
        <translation>Masquer les détails de %1</translation>
    </message>
    <message>
        <source>Show details of %1</source>
        <translation>Afficher les détails de %1</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Chemin</translation>
    </message>
    <message>
        <source>Transfer Speed</source>
        <translation>Débit</translation>
    </message>
    <message>
        <source>Max Speed</source>
        <translation>Débit max.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>Retirer de la liste</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Supprimer le fichier</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1?</source>
        <translation>Voulez-vous vraiment supprimer %1 ?</translation>
    </message>
    <message>
        <source>Clear Files List</source>
        <translation>Vider la liste des fichiers</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the files list? This will only remove files from the list, not delete them from your device.</source>
        <translation>Voulez-vous vraiment vider la liste des fichiers ? Les fichiers sont seulement retirés de la liste, pas supprimés de votre appareil.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vider</translation>
    </message>
</context>
<context>
    <name>ListHeader</name>
    <message>
        <source>Clear All</source>
        <translation>Tout effacer</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Devices</source>
        <translation>Appareils</translation>
    </message>
    <message numerus="yes">
        <source>Devices, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Appareils, %n appareil</numerusform>
            <numerusform>Appareils, %n appareils</numerusform>
        </translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message numerus="yes">
        <source>Messages, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Messages, %n message</numerusform>
            <numerusform>Messages, %n messages</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message numerus="yes">
        <source>Files, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Fichiers, %n fichier</numerusform>
            <numerusform>Fichiers, %n fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>Shared</source>
        <translation>Partagés</translation>
    </message>
    <message numerus="yes">
        <source>Shared, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Partagés, %n élément</numerusform>
            <numerusform>Partagés, %n éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>Drop to share with your paired phones</source>
        <translation>Déposez pour partager avec vos téléphones associés</translation>
    </message>
    <message>
        <source>Please select at least one file</source>
        <translation>Veuillez sélectionner au moins un fichier</translation>
    </message>
</context>
<context>
    <name>MessagesView</name>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>No messages received</source>
        <translation>Aucun message reçu</translation>
    </message>
    <message>
        <source>Messages from connected devices will appear here</source>
        <translation>Les messages des appareils connectés apparaîtront ici</translation>
    </message>
    <message>
        <source>Tap to open link</source>
        <translation>Touchez pour ouvrir le lien</translation>
    </message>
    <message>
        <source>Copy message</source>
        <translation>Copier le message</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>Ouvrir le lien</translation>
    </message>
    <message>
        <source>Clear Messages</source>
        <translation>Vider les messages</translation>
    </message>
    <message>
        <source>Are you sure you want to clear all messages?</source>
        <translation>Voulez-vous vraiment effacer tous les messages ?</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vider</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>New message received</source>
        <translation>Nouveau message reçu</translation>
    </message>
</context>
<context>
    <name>OfferDialog</name>
    <message>
        <source>Android: %1 needs to send files</source>
        <translation>Android : %1 veut envoyer des fichiers</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>Reject All</source>
        <translation>Tout refuser</translation>
    </message>
    <message>
        <source>Accept Selected</source>
        <translation>Accepter la sélection</translation>
    </message>
    <message>
        <source>Confirm Rejection</source>
        <translation>Confirmer le refus</translation>
    </message>
    <message>
        <source>Are you sure you want to reject all files?</source>
        <translation>Voulez-vous vraiment refuser tous les fichiers ?</translation>
    </message>
    <message>
        <source>Confirm Selection</source>
        <translation>Confirmer la sélection</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to accept %n selected files?</source>
        <translation>
            <numerusform>Voulez-vous vraiment accepter le fichier sélectionné ?</numerusform>
            <numerusform>Voulez-vous vraiment accepter les %n fichiers sélectionnés ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
</context>
<context>
    <name>OfferRow</name>
    <message>
        <source>Select %1</source>
        <translation>Sélectionner %1</translation>
    </message>
    <message>
        <source>Size: %1
Type: %2</source>
        <translation>Taille : %1
Type : %2</translation>
    </message>
    <message>
        <source>Accept %1</source>
        <translation>Accepter %1</translation>
    </message>
    <message>
        <source>Reject %1</source>
        <translation>Refuser %1</translation>
    </message>
</context>
<context>
    <name>PreparingDialog</name>
    <message>
        <source>Preparing App Download</source>
        <translation>Préparation du téléchargement</translation>
    </message>
    <message>
        <source>Extracting APK file, please wait...</source>
        <translation>Extraction du fichier APK, veuillez patienter…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pelnor keeps running</source>
        <translation>Pelnor reste actif</translation>
    </message>
    <message>
        <source>It goes on receiving from phones. Quit it from the tray icon&apos;s menu.</source>
        <translation>Il continue à recevoir depuis les téléphones. Quittez-le depuis le menu de son icône dans la zone de notification.</translation>
    </message>
    <message>
        <source>The history could not be read; a new one was started. The old file: %1</source>
        <translation>L’historique n’a pas pu être lu ; un nouveau a été commencé. L’ancien fichier : %1</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1 %2</source>
        <translation>Pelnor — réception de %1 %2</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1</source>
        <translation>Pelnor — réception %1</translation>
    </message>
    <message>
        <source>Pelnor — ready</source>
        <translation>Pelnor — prêt</translation>
    </message>
    <message>
        <source>Pelnor — starting</source>
        <translation>Pelnor — démarrage</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
</context>
<context>
    <name>SendDialog</name>
    <message>
        <source>No Android app is included. Any phone can send from its browser:</source>
        <translation>Aucune application Android n’est incluse. Tout téléphone peut envoyer depuis son navigateur :</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>SendPanel</name>
    <message>
        <source>Send from any phone</source>
        <translation>Envoyer depuis n’importe quel téléphone</translation>
    </message>
    <message>
        <source>Scan the code with the phone&apos;s camera, or open this address in its browser. No app needed.</source>
        <translation>Scannez le code avec l’appareil photo du téléphone, ou ouvrez cette adresse dans son navigateur. Aucune application requise.</translation>
    </message>
    <message>
        <source>This computer has no network connection a phone could reach. Connect it to the phone&apos;s Wi-Fi network.</source>
        <translation>Cet ordinateur n’a aucune connexion réseau accessible à un téléphone. Connectez-le au réseau Wi-Fi du téléphone.</translation>
    </message>
</context>
<context>
    <name>SenderQuestionDialog</name>
    <message>
        <source>Decline</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Always accept from %1</source>
        <translation>Toujours accepter de %1</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Start Pelnor when you log in</source>
        <translation>Lancer Pelnor à l’ouverture de session</translation>
    </message>
    <message>
        <source>Keep receiving in the tray when the window is closed</source>
        <translation>Continuer à recevoir dans la zone de notification une fois la fenêtre fermée</translation>
    </message>
    <message>
        <source>Open links from phones automatically</source>
        <translation>Ouvrir automatiquement les liens des téléphones</translation>
    </message>
    <message>
        <source>When a phone that is not paired sends</source>
        <translation>Quand un téléphone non associé envoie</translation>
    </message>
    <message>
        <source>Ask me</source>
        <translation>Me demander</translation>
    </message>
    <message>
        <source>Receive everything</source>
        <translation>Tout recevoir</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Received files go to</source>
        <translation>Les fichiers reçus vont dans</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Modifier…</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Changes to the folder, to links and to the language take effect when Pelnor next starts.</source>
        <translation>Les changements de dossier, de liens et de langue prennent effet au prochain démarrage de Pelnor.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Redémarrer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>SharedView</name>
    <message>
        <source>Share Files…</source>
        <translation>Partager des fichiers…</translation>
    </message>
    <message>
        <source>Paste or type a text to share</source>
        <translation>Collez ou saisissez un texte à partager</translation>
    </message>
    <message>
        <source>Text to share</source>
        <translation>Texte à partager</translation>
    </message>
    <message>
        <source>Share Text</source>
        <translation>Partager le texte</translation>
    </message>
    <message>
        <source>Shared with phones</source>
        <translation>Partagé avec les téléphones</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Tout retirer</translation>
    </message>
    <message>
        <source>Nothing shared</source>
        <translation>Rien n’est partagé</translation>
    </message>
    <message>
        <source>Files and texts you share here can be fetched by your paired phones from their send page.</source>
        <translation>Vos téléphones associés peuvent récupérer les fichiers et textes partagés ici depuis leur page d’envoi.</translation>
    </message>
    <message>
        <source>Drop files onto the window to share them.</source>
        <translation>Déposez des fichiers sur la fenêtre pour les partager.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>Retirer %1</translation>
    </message>
    <message>
        <source>Remove All Shared Items</source>
        <translation>Retirer tous les éléments partagés</translation>
    </message>
    <message>
        <source>Stop sharing every file and text? Phones can no longer fetch them; nothing is deleted.</source>
        <translation>Ne plus partager aucun fichier ni texte ? Les téléphones ne pourront plus les récupérer ; rien n’est supprimé.</translation>
    </message>
</context>
<context>
    <name>StatusPanel</name>
    <message>
        <source>Server Running</source>
        <translation>Serveur actif</translation>
    </message>
    <message>
        <source>Server Offline</source>
        <translation>Serveur arrêté</translation>
    </message>
    <message>
        <source>Your device is discoverable and ready to share files</source>
        <translation>Votre appareil est visible et prêt à partager des fichiers</translation>
    </message>
    <message>
        <source>Start server to begin file sharing</source>
        <translation>Démarrez le serveur pour partager des fichiers</translation>
    </message>
</context>
<context>
    <name>TopBar</name>
    <message>
        <source>Send from Phone</source>
        <translation>Envoyer depuis le téléphone</translation>
    </message>
    <message>
        <source>Get App</source>
        <translation>Obtenir l’app</translation>
    </message>
    <message>
        <source>No App Needed</source>
        <translation>Sans application</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Déconnecté</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
</context>
<context>
    <name>TransferPanel</name>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>Sending %1 to %2</source>
        <translation>Envoi de %1 à %2</translation>
    </message>
    <message>
        <source>Receiving File...</source>
        <translation>Réception du fichier…</translation>
    </message>
    <message>
        <source>To %1</source>
        <translation>Vers %1</translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>De %1</translation>
    </message>
    <message>
        <source>Sending %1 to %2, %3</source>
        <translation>Envoi de %1 à %2, %3</translation>
    </message>
    <message>
        <source>Receiving %1, %2</source>
        <translation>Réception de %1, %2</translation>
    </message>
    <message>
        <source>Receiving file, %1</source>
        <translation>Réception du fichier, %1</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>Débit : %1</translation>
    </message>
    <message>
        <source>Max: %1</source>
        <translation>Max : %1</translation>
    </message>
</context>
<context>
    <name>pelnor::ArrivalNotices</name>
    <message>
        <source>Received file: %1</source>
        <translation>Fichier reçu : %1</translation>
    </message>
    <message>
        <source>Received message: %1</source>
        <translation>Message reçu : %1</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>A notification&apos;s action that brings the window forward</extracomment>
        <translation>Ouvrir</translation>
    </message>
</context>
<context>
    <name>pelnor::Lists</name>
    <message>
        <source>today %1</source>
        <translation>aujourd’hui %1</translation>
    </message>
    <message>
        <source>yesterday %1</source>
        <translation>hier %1</translation>
    </message>
    <message>
        <source>d MMM HH:mm</source>
        <extracomment>A date and time of this year: QLocale&apos;s format letters (&quot;3 Mar 14:02&quot;)</extracomment>
        <translation>d MMM HH:mm</translation>
    </message>
    <message>
        <source>d MMM yyyy</source>
        <extracomment>A date of an earlier year: QLocale&apos;s format letters (&quot;3 Mar 2024&quot;)</extracomment>
        <translation>d MMM yyyy</translation>
    </message>
    <message>
        <source>Last seen %1, %2</source>
        <translation>Vu pour la dernière fois : %1, %2</translation>
    </message>
    <message>
        <source>Accepted %1</source>
        <translation>Accepté %1</translation>
    </message>
    <message>
        <source>%1 - Android Device</source>
        <translation>%1 – Appareil Android</translation>
    </message>
    <message>
        <source>%1… (%2 in all)</source>
        <extracomment>A long text&apos;s row: its start, then its whole size</extracomment>
        <translation>%1… (%2 au total)</translation>
    </message>
    <message>
        <source>Received file: %1 (%2)</source>
        <translation>Fichier reçu : %1 (%2)</translation>
    </message>
    <message>
        <source>Not fetched yet</source>
        <translation>Pas encore récupéré</translation>
    </message>
    <message>
        <source>Fetched once</source>
        <translation>Récupéré une fois</translation>
    </message>
    <message>
        <source>No longer there</source>
        <translation>N’existe plus</translation>
    </message>
    <message>
        <source>Changed since shared</source>
        <translation>Modifié depuis le partage</translation>
    </message>
    <message numerus="yes">
        <source>Fetched %n times</source>
        <translation>
            <numerusform>Récupéré %n fois</numerusform>
            <numerusform>Récupéré %n fois</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::QtFrontend</name>
    <message numerus="yes">
        <source>Received call history: %n entries</source>
        <translation>
            <numerusform>Journal d’appels reçu : %n entrée</numerusform>
            <numerusform>Journal d’appels reçu : %n entrées</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenActions</name>
    <message>
        <source>Message copied to clipboard</source>
        <translation>Message copié dans le presse-papiers</translation>
    </message>
    <message>
        <source>Only the start of the message is kept; copied that</source>
        <translation>Seul le début du message est conservé ; il a été copié</translation>
    </message>
    <message>
        <source>Error opening file: %1</source>
        <translation>Erreur à l’ouverture du fichier : %1</translation>
    </message>
    <message>
        <source>Error sharing file: %1</source>
        <translation>Erreur lors du partage du fichier : %1</translation>
    </message>
    <message>
        <source>Error deleting file: %1</source>
        <translation>Erreur lors de la suppression du fichier : %1</translation>
    </message>
    <message>
        <source>File deleted successfully</source>
        <translation>Fichier supprimé</translation>
    </message>
    <message>
        <source>Share with Phones</source>
        <translation>Partager avec les téléphones</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Erreur : %1</translation>
    </message>
    <message>
        <source>APK file already in Downloads folder</source>
        <translation>Le fichier APK est déjà dans le dossier Téléchargements</translation>
    </message>
    <message>
        <source>Error extracting APK: %1</source>
        <translation>Erreur lors de l’extraction de l’APK : %1</translation>
    </message>
    <message>
        <source>APK file has been saved to your Downloads folder</source>
        <translation>Le fichier APK a été enregistré dans votre dossier Téléchargements</translation>
    </message>
    <message>
        <source>Not a file that can be shared: %1</source>
        <translation>Ce n’est pas un fichier partageable : %1</translation>
    </message>
    <message numerus="yes">
        <source>Remove some shared items first: at most %n are shared at once.</source>
        <translation>
            <numerusform>Retirez d’abord des éléments partagés : %n élément au plus peut être partagé à la fois.</numerusform>
            <numerusform>Retirez d’abord des éléments partagés : %n éléments au plus peuvent être partagés à la fois.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no text to share.</source>
        <translation>Il n’y a aucun texte à partager.</translation>
    </message>
    <message>
        <source>The text is too long to share: at most %1 KB.</source>
        <translation>Le texte est trop long pour être partagé : %1 KB au plus.</translation>
    </message>
    <message numerus="yes">
        <source>%1 (and %n more not shared)</source>
        <extracomment>A refusal, then how many more of the items shared at once were refused too</extracomment>
        <translation>
            <numerusform>%1 (et %n autre non partagé)</numerusform>
            <numerusform>%1 (et %n autres non partagés)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenRequests</name>
    <message>
        <source>%1 wants to send a text</source>
        <translation>%1 veut envoyer un texte</translation>
    </message>
    <message>
        <source>%1 wants to send its call history</source>
        <translation>%1 veut envoyer son journal d’appels</translation>
    </message>
    <message>
        <source>%1 wants to send files: %2</source>
        <translation>%1 veut envoyer des fichiers : %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 wants to send files: %2 and %n more</source>
        <translation>
            <numerusform>%1 veut envoyer des fichiers : %2 et %n autre</numerusform>
            <numerusform>%1 veut envoyer des fichiers : %2 et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 wants to send a file</source>
        <translation>%1 veut envoyer un fichier</translation>
    </message>
    <message>
        <source>%1 wants to send a file (%2)</source>
        <translation>%1 veut envoyer un fichier (%2)</translation>
    </message>
    <message>
        <source>%1 wants to send %2 (%3)</source>
        <translation>%1 veut envoyer « %2 » (%3)</translation>
    </message>
</context>
<context>
    <name>pelnor::Settings</name>
    <message>
        <source>System default</source>
        <translation>Langue du système</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 n’est pas un dossier</translation>
    </message>
    <message>
        <source>Pelnor cannot write to %1</source>
        <translation>Pelnor ne peut pas écrire dans %1</translation>
    </message>
    <message>
        <source>Folder for Received Files</source>
        <translation>Dossier des fichiers reçus</translation>
    </message>
</context>
<context>
    <name>pelnor::Tray</name>
    <message>
        <source>Show Pelnor</source>
        <translation>Afficher Pelnor</translation>
    </message>
    <message>
        <source>Send from a Browser</source>
        <translation>Envoyer depuis un navigateur</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
</context>
</TS>
