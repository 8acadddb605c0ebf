<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>DevicesView</name>
    <message>
        <source>No devices discovered</source>
        <translation>No se encontraron dispositivos</translation>
    </message>
    <message>
        <source>Waiting for nearby devices to connect...</source>
        <translation>Esperando a que se conecten dispositivos cercanos...</translation>
    </message>
    <message>
        <source>Ready to share files</source>
        <translation>Listo para compartir archivos</translation>
    </message>
    <message>
        <source>Paired phones</source>
        <translation>Teléfonos vinculados</translation>
    </message>
    <message>
        <source>No phone is paired. Scan the code in Send from Phone to pair one.</source>
        <translation>No hay ningún teléfono vinculado. Escanea el código de «Enviar desde el teléfono» para vincular uno.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation>Renombrar %1</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Olvidar</translation>
    </message>
    <message>
        <source>Forget %1</source>
        <translation>Olvidar %1</translation>
    </message>
    <message>
        <source>Always accepted</source>
        <translation>Siempre aceptados</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>Quitar %1</translation>
    </message>
    <message>
        <source>Forget Phone</source>
        <translation>Olvidar teléfono</translation>
    </message>
    <message>
        <source>Forget %1? It must scan the code again to send as a paired phone.</source>
        <translation>¿Olvidar %1? Tendrá que volver a escanear el código para enviar como teléfono vinculado.</translation>
    </message>
    <message>
        <source>Rename Phone</source>
        <translation>Renombrar teléfono</translation>
    </message>
    <message>
        <source>Remove Address</source>
        <translation>Quitar dirección</translation>
    </message>
    <message>
        <source>Stop always accepting from %1? What it sends next is treated as from any phone that is not paired.</source>
        <translation>¿Dejar de aceptar siempre de %1? Lo que envíe a partir de ahora se tratará como de cualquier teléfono no vinculado.</translation>
    </message>
</context>
<context>
    <name>FilesView</name>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>No files received</source>
        <translation>No se han recibido archivos</translation>
    </message>
    <message>
        <source>Files from connected devices will appear here</source>
        <translation>Los archivos de los dispositivos conectados aparecerán aquí</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>Tamaño: %1</translation>
    </message>
    <message>
        <source>Missing: moved or deleted outside Pelnor</source>
        <translation>No encontrado: movido o eliminado fuera de Pelnor</translation>
    </message>
    <message>
        <source>Hide details of %1</source>
        <translation>Ocultar detalles de %1</translation>
    </message>
    <message>
        <source>Show details of %1</source>
        <translation>Mostrar detalles de %1</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Ruta</translation>
    </message>
    <message>
        <source>Transfer Speed</source>
        <translation>Velocidad</translation>
    </message>
    <message>
        <source>Max Speed</source>
        <translation>Velocidad máx.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>Quitar de la lista</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Eliminar archivo</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1?</source>
        <translation>¿Seguro que quieres eliminar %1?</translation>
    </message>
    <message>
        <source>Clear Files List</source>
        <translation>Vaciar lista de archivos</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the files list? This will only remove files from the list, not delete them from your device.</source>
        <translation>¿Seguro que quieres vaciar la lista de archivos? Solo se quitarán de la lista; no se eliminarán de tu dispositivo.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vaciar</translation>
    </message>
</context>
<context>
    <name>ListHeader</name>
    <message>
        <source>Clear All</source>
        <translation>Borrar todo</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Devices</source>
        <translation>Dispositivos</translation>
    </message>
    <message numerus="yes">
        <source>Devices, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Dispositivos, %n dispositivo</numerusform>
            <numerusform>Dispositivos, %n dispositivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Mensajes</translation>
    </message>
    <message numerus="yes">
        <source>Messages, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Mensajes, %n mensaje</numerusform>
            <numerusform>Mensajes, %n mensajes</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message numerus="yes">
        <source>Files, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Archivos, %n archivo</numerusform>
            <numerusform>Archivos, %n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Shared</source>
        <translation>Compartido</translation>
    </message>
    <message numerus="yes">
        <source>Shared, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Compartido, %n elemento</numerusform>
            <numerusform>Compartido, %n elementos</numerusform>
        </translation>
    </message>
    <message>
        <source>Drop to share with your paired phones</source>
        <translation>Suelta para compartir con tus teléfonos vinculados</translation>
    </message>
    <message>
        <source>Please select at least one file</source>
        <translation>Selecciona al menos un archivo</translation>
    </message>
</context>
<context>
    <name>MessagesView</name>
    <message>
        <source>Messages</source>
        <translation>Mensajes</translation>
    </message>
    <message>
        <source>No messages received</source>
        <translation>No se han recibido mensajes</translation>
    </message>
    <message>
        <source>Messages from connected devices will appear here</source>
        <translation>Los mensajes de los dispositivos conectados aparecerán aquí</translation>
    </message>
    <message>
        <source>Tap to open link</source>
        <translation>Toca para abrir el enlace</translation>
    </message>
    <message>
        <source>Copy message</source>
        <translation>Copiar mensaje</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>Abrir enlace</translation>
    </message>
    <message>
        <source>Clear Messages</source>
        <translation>Vaciar mensajes</translation>
    </message>
    <message>
        <source>Are you sure you want to clear all messages?</source>
        <translation>¿Seguro que quieres borrar todos los mensajes?</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vaciar</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>New message received</source>
        <translation>Nuevo mensaje recibido</translation>
    </message>
</context>
<context>
    <name>OfferDialog</name>
    <message>
        <source>Android: %1 needs to send files</source>
        <translation>Android: %1 quiere enviar archivos</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Borrar todo</translation>
    </message>
    <message>
        <source>Reject All</source>
        <translation>Rechazar todo</translation>
    </message>
    <message>
        <source>Accept Selected</source>
        <translation>Aceptar selección</translation>
    </message>
    <message>
        <source>Confirm Rejection</source>
        <translation>Confirmar rechazo</translation>
    </message>
    <message>
        <source>Are you sure you want to reject all files?</source>
        <translation>¿Seguro que quieres rechazar todos los archivos?</translation>
    </message>
    <message>
        <source>Confirm Selection</source>
        <translation>Confirmar selección</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to accept %n selected files?</source>
        <translation>
            <numerusform>¿Seguro que quieres aceptar el archivo seleccionado?</numerusform>
            <numerusform>¿Seguro que quieres aceptar los %n archivos seleccionados?</numerusform>
        </translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>OfferRow</name>
    <message>
        <source>Select %1</source>
        <translation>Seleccionar %1</translation>
    </message>
    <message>
        <source>Size: %1
Type: %2</source>
        <translation>Tamaño: %1
Tipo: %2</translation>
    </message>
    <message>
        <source>Accept %1</source>
        <translation>Aceptar %1</translation>
    </message>
    <message>
        <source>Reject %1</source>
        <translation>Rechazar %1</translation>
    </message>
</context>
<context>
    <name>PreparingDialog</name>
    <message>
        <source>Preparing App Download</source>
        <translation>Preparando la descarga</translation>
    </message>
    <message>
        <source>Extracting APK file, please wait...</source>
        <translation>Extrayendo el archivo APK, espera...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pelnor keeps running</source>
        <translation>Pelnor sigue en marcha</translation>
    </message>
    <message>
        <source>It goes on receiving from phones. Quit it from the tray icon&apos;s menu.</source>
        <translation>Sigue recibiendo de los teléfonos. Ciérralo desde el menú del icono de la bandeja.</translation>
    </message>
    <message>
        <source>The history could not be read; a new one was started. The old file: %1</source>
        <translation>No se pudo leer el historial; se ha empezado uno nuevo. El archivo anterior: %1</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1 %2</source>
        <translation>Pelnor — recibiendo %1 %2</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1</source>
        <translation>Pelnor — recibiendo %1</translation>
    </message>
    <message>
        <source>Pelnor — ready</source>
        <translation>Pelnor — listo</translation>
    </message>
    <message>
        <source>Pelnor — starting</source>
        <translation>Pelnor — iniciando</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
</context>
<context>
    <name>SendDialog</name>
    <message>
        <source>No Android app is included. Any phone can send from its browser:</source>
        <translation>No se incluye ninguna app de Android. Cualquier teléfono puede enviar desde su navegador:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>SendPanel</name>
    <message>
        <source>Send from any phone</source>
        <translation>Envía desde cualquier teléfono</translation>
    </message>
    <message>
        <source>Scan the code with the phone&apos;s camera, or open this address in its browser. No app needed.</source>
        <translation>Escanea el código con la cámara del teléfono o abre esta dirección en su navegador. No hace falta ninguna app.</translation>
    </message>
    <message>
        <source>This computer has no network connection a phone could reach. Connect it to the phone&apos;s Wi-Fi network.</source>
        <translation>Este ordenador no tiene ninguna conexión de red a la que pueda llegar un teléfono. Conéctalo a la red wifi del teléfono.</translation>
    </message>
</context>
<context>
    <name>SenderQuestionDialog</name>
    <message>
        <source>Decline</source>
        <translation>Rechazar</translation>
    </message>
    <message>
        <source>Always accept from %1</source>
        <translation>Aceptar siempre de %1</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Start Pelnor when you log in</source>
        <translation>Iniciar Pelnor al iniciar sesión</translation>
    </message>
    <message>
        <source>Keep receiving in the tray when the window is closed</source>
        <translation>Seguir recibiendo en la bandeja al cerrar la ventana</translation>
    </message>
    <message>
        <source>Open links from phones automatically</source>
        <translation>Abrir automáticamente los enlaces de los teléfonos</translation>
    </message>
    <message>
        <source>When a phone that is not paired sends</source>
        <translation>Cuando envía un teléfono no vinculado</translation>
    </message>
    <message>
        <source>Ask me</source>
        <translation>Preguntarme</translation>
    </message>
    <message>
        <source>Receive everything</source>
        <translation>Recibir todo</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>Rechazar</translation>
    </message>
    <message>
        <source>Received files go to</source>
        <translation>Los archivos recibidos van a</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Cambiar…</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Changes to the folder, to links and to the language take effect when Pelnor next starts.</source>
        <translation>Los cambios de carpeta, enlaces e idioma se aplican la próxima vez que se inicie Pelnor.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Reiniciar ahora</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>SharedView</name>
    <message>
        <source>Share Files…</source>
        <translation>Compartir archivos…</translation>
    </message>
    <message>
        <source>Paste or type a text to share</source>
        <translation>Pega o escribe un texto para compartir</translation>
    </message>
    <message>
        <source>Text to share</source>
        <translation>Texto para compartir</translation>
    </message>
    <message>
        <source>Share Text</source>
        <translation>Compartir texto</translation>
    </message>
    <message>
        <source>Shared with phones</source>
        <translation>Compartido con los teléfonos</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Quitar todo</translation>
    </message>
    <message>
        <source>Nothing shared</source>
        <translation>No hay nada compartido</translation>
    </message>
    <message>
        <source>Files and texts you share here can be fetched by your paired phones from their send page.</source>
        <translation>Tus teléfonos vinculados pueden obtener los archivos y textos que compartas aquí desde su página de envío.</translation>
    </message>
    <message>
        <source>Drop files onto the window to share them.</source>
        <translation>Arrastra archivos a la ventana para compartirlos.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>Quitar %1</translation>
    </message>
    <message>
        <source>Remove All Shared Items</source>
        <translation>Quitar todo lo compartido</translation>
    </message>
    <message>
        <source>Stop sharing every file and text? Phones can no longer fetch them; nothing is deleted.</source>
        <translation>¿Dejar de compartir todos los archivos y textos? Los teléfonos ya no podrán obtenerlos; no se elimina nada.</translation>
    </message>
</context>
<context>
    <name>StatusPanel</name>
    <message>
        <source>Server Running</source>
        <translation>Servidor activo</translation>
    </message>
    <message>
        <source>Server Offline</source>
        <translation>Servidor detenido</translation>
    </message>
    <message>
        <source>Your device is discoverable and ready to share files</source>
        <translation>Tu dispositivo es visible y está listo para compartir archivos</translation>
    </message>
    <message>
        <source>Start server to begin file sharing</source>
        <translation>Inicia el servidor para compartir archivos</translation>
    </message>
</context>
<context>
    <name>TopBar</name>
    <message>
        <source>Send from Phone</source>
        <translation>Enviar desde el teléfono</translation>
    </message>
    <message>
        <source>Get App</source>
        <translation>Obtener app</translation>
    </message>
    <message>
        <source>No App Needed</source>
        <translation>Sin app</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Conectado</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Desconectado</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
</context>
<context>
    <name>TransferPanel</name>
    <message>
        <source>Failed</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Sending %1 to %2</source>
        <translation>Enviando %1 a %2</translation>
    </message>
    <message>
        <source>Receiving File...</source>
        <translation>Recibiendo archivo...</translation>
    </message>
    <message>
        <source>To %1</source>
        <translation>A %1</translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>De %1</translation>
    </message>
    <message>
        <source>Sending %1 to %2, %3</source>
        <translation>Enviando %1 a %2, %3</translation>
    </message>
    <message>
        <source>Receiving %1, %2</source>
        <translation>Recibiendo %1, %2</translation>
    </message>
    <message>
        <source>Receiving file, %1</source>
        <translation>Recibiendo archivo, %1</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>Velocidad: %1</translation>
    </message>
    <message>
        <source>Max: %1</source>
        <translation>Máx.: %1</translation>
    </message>
</context>
<context>
    <name>pelnor::ArrivalNotices</name>
    <message>
        <source>Received file: %1</source>
        <translation>Archivo recibido: %1</translation>
    </message>
    <message>
        <source>Received message: %1</source>
        <translation>Mensaje recibido: %1</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>A notification&apos;s action that brings the window forward</extracomment>
        <translation>Abrir</translation>
    </message>
</context>
<context>
    <name>pelnor::Lists</name>
    <message>
        <source>today %1</source>
        <translation>hoy %1</translation>
    </message>
    <message>
        <source>yesterday %1</source>
        <translation>ayer %1</translation>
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
        <translation>Visto por última vez: %1, %2</translation>
    </message>
    <message>
        <source>Accepted %1</source>
        <translation>Aceptado %1</translation>
    </message>
    <message>
        <source>%1 - Android Device</source>
        <translation>%1 - Dispositivo Android</translation>
    </message>
    <message>
        <source>%1… (%2 in all)</source>
        <extracomment>A long text&apos;s row: its start, then its whole size</extracomment>
        <translation>%1… (%2 en total)</translation>
    </message>
    <message>
        <source>Received file: %1 (%2)</source>
        <translation>Archivo recibido: %1 (%2)</translation>
    </message>
    <message>
        <source>Not fetched yet</source>
        <translation>Aún no descargado</translation>
    </message>
    <message>
        <source>Fetched once</source>
        <translation>Descargado una vez</translation>
    </message>
    <message>
        <source>No longer there</source>
        <translation>Ya no está</translation>
    </message>
    <message>
        <source>Changed since shared</source>
        <translation>Ha cambiado desde que se compartió</translation>
    </message>
    <message numerus="yes">
        <source>Fetched %n times</source>
        <translation>
            <numerusform>Descargado %n vez</numerusform>
            <numerusform>Descargado %n veces</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::QtFrontend</name>
    <message numerus="yes">
        <source>Received call history: %n entries</source>
        <translation>
            <numerusform>Historial de llamadas recibido: %n entrada</numerusform>
            <numerusform>Historial de llamadas recibido: %n entradas</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenActions</name>
    <message>
        <source>Message copied to clipboard</source>
        <translation>Mensaje copiado al portapapeles</translation>
    </message>
    <message>
        <source>Only the start of the message is kept; copied that</source>
        <translation>Solo se conserva el principio del mensaje; se ha copiado eso</translation>
    </message>
    <message>
        <source>Error opening file: %1</source>
        <translation>Error al abrir el archivo: %1</translation>
    </message>
    <message>
        <source>Error sharing file: %1</source>
        <translation>Error al compartir el archivo: %1</translation>
    </message>
    <message>
        <source>Error deleting file: %1</source>
        <translation>Error al eliminar el archivo: %1</translation>
    </message>
    <message>
        <source>File deleted successfully</source>
        <translation>Archivo eliminado</translation>
    </message>
    <message>
        <source>Share with Phones</source>
        <translation>Compartir con los teléfonos</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>APK file already in Downloads folder</source>
        <translation>El archivo APK ya está en la carpeta Descargas</translation>
    </message>
    <message>
        <source>Error extracting APK: %1</source>
        <translation>Error al extraer el APK: %1</translation>
    </message>
    <message>
        <source>APK file has been saved to your Downloads folder</source>
        <translation>El archivo APK se ha guardado en tu carpeta Descargas</translation>
    </message>
    <message>
        <source>Not a file that can be shared: %1</source>
        <translation>No es un archivo que se pueda compartir: %1</translation>
    </message>
    <message numerus="yes">
        <source>Remove some shared items first: at most %n are shared at once.</source>
        <translation>
            <numerusform>Quita primero algunos elementos compartidos: se puede compartir como máximo %n a la vez.</numerusform>
            <numerusform>Quita primero algunos elementos compartidos: se pueden compartir como máximo %n a la vez.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no text to share.</source>
        <translation>No hay ningún texto para compartir.</translation>
    </message>
    <message>
        <source>The text is too long to share: at most %1 KB.</source>
        <translation>El texto es demasiado largo para compartirlo: como máximo %1 KB.</translation>
    </message>
    <message numerus="yes">
        <source>%1 (and %n more not shared)</source>
        <extracomment>A refusal, then how many more of the items shared at once were refused too</extracomment>
        <translation>
            <numerusform>%1 (y %n más sin compartir)</numerusform>
            <numerusform>%1 (y %n más sin compartir)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenRequests</name>
    <message>
        <source>%1 wants to send a text</source>
        <translation>%1 quiere enviar un texto</translation>
    </message>
    <message>
        <source>%1 wants to send its call history</source>
        <translation>%1 quiere enviar su historial de llamadas</translation>
    </message>
    <message>
        <source>%1 wants to send files: %2</source>
        <translation>%1 quiere enviar archivos: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 wants to send files: %2 and %n more</source>
        <translation>
            <numerusform>%1 quiere enviar archivos: %2 y %n más</numerusform>
            <numerusform>%1 quiere enviar archivos: %2 y %n más</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 wants to send a file</source>
        <translation>%1 quiere enviar un archivo</translation>
    </message>
    <message>
        <source>%1 wants to send a file (%2)</source>
        <translation>%1 quiere enviar un archivo (%2)</translation>
    </message>
    <message>
        <source>%1 wants to send %2 (%3)</source>
        <translation>%1 quiere enviar «%2» (%3)</translation>
    </message>
</context>
<context>
    <name>pelnor::Settings</name>
    <message>
        <source>System default</source>
        <translation>Predeterminado del sistema</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 no es una carpeta</translation>
    </message>
    <message>
        <source>Pelnor cannot write to %1</source>
        <translation>Pelnor no puede escribir en %1</translation>
    </message>
    <message>
        <source>Folder for Received Files</source>
        <translation>Carpeta de archivos recibidos</translation>
    </message>
</context>
<context>
    <name>pelnor::Tray</name>
    <message>
        <source>Show Pelnor</source>
        <translation>Mostrar Pelnor</translation>
    </message>
    <message>
        <source>Send from a Browser</source>
        <translation>Enviar desde un navegador</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
</context>
</TS>
