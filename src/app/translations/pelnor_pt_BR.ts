<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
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
        <translation>Nenhum dispositivo encontrado</translation>
    </message>
    <message>
        <source>Waiting for nearby devices to connect...</source>
        <translation>Aguardando a conexão de dispositivos próximos...</translation>
    </message>
    <message>
        <source>Ready to share files</source>
        <translation>Pronto para compartilhar arquivos</translation>
    </message>
    <message>
        <source>Paired phones</source>
        <translation>Celulares pareados</translation>
    </message>
    <message>
        <source>No phone is paired. Scan the code in Send from Phone to pair one.</source>
        <translation>Nenhum celular pareado. Escaneie o código em “Enviar do celular” para parear um.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation>Renomear %1</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Esquecer</translation>
    </message>
    <message>
        <source>Forget %1</source>
        <translation>Esquecer %1</translation>
    </message>
    <message>
        <source>Always accepted</source>
        <translation>Sempre aceitos</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>Remover %1</translation>
    </message>
    <message>
        <source>Forget Phone</source>
        <translation>Esquecer celular</translation>
    </message>
    <message>
        <source>Forget %1? It must scan the code again to send as a paired phone.</source>
        <translation>Esquecer %1? Ele precisará escanear o código de novo para enviar como celular pareado.</translation>
    </message>
    <message>
        <source>Rename Phone</source>
        <translation>Renomear celular</translation>
    </message>
    <message>
        <source>Remove Address</source>
        <translation>Remover endereço</translation>
    </message>
    <message>
        <source>Stop always accepting from %1? What it sends next is treated as from any phone that is not paired.</source>
        <translation>Parar de sempre aceitar de %1? O que ele enviar depois será tratado como de qualquer celular não pareado.</translation>
    </message>
</context>
<context>
    <name>FilesView</name>
    <message>
        <source>Files</source>
        <translation>Arquivos</translation>
    </message>
    <message>
        <source>No files received</source>
        <translation>Nenhum arquivo recebido</translation>
    </message>
    <message>
        <source>Files from connected devices will appear here</source>
        <translation>Os arquivos dos dispositivos conectados aparecerão aqui</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>Tamanho: %1</translation>
    </message>
    <message>
        <source>Missing: moved or deleted outside Pelnor</source>
        <translation>Ausente: movido ou excluído fora do Pelnor</translation>
    </message>
    <message>
        <source>Hide details of %1</source>
        <translation>Ocultar detalhes de %1</translation>
    </message>
    <message>
        <source>Show details of %1</source>
        <translation>Mostrar detalhes de %1</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Caminho</translation>
    </message>
    <message>
        <source>Transfer Speed</source>
        <translation>Velocidade</translation>
    </message>
    <message>
        <source>Max Speed</source>
        <translation>Velocidade máx.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartilhar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>Remover da lista</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Excluir arquivo</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1?</source>
        <translation>Tem certeza de que deseja excluir %1?</translation>
    </message>
    <message>
        <source>Clear Files List</source>
        <translation>Limpar lista de arquivos</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the files list? This will only remove files from the list, not delete them from your device.</source>
        <translation>Tem certeza de que deseja limpar a lista de arquivos? Eles só serão removidos da lista, não excluídos do seu dispositivo.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
</context>
<context>
    <name>ListHeader</name>
    <message>
        <source>Clear All</source>
        <translation>Limpar tudo</translation>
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
        <translation>Mensagens</translation>
    </message>
    <message numerus="yes">
        <source>Messages, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Mensagens, %n mensagem</numerusform>
            <numerusform>Mensagens, %n mensagens</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Arquivos</translation>
    </message>
    <message numerus="yes">
        <source>Files, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Arquivos, %n arquivo</numerusform>
            <numerusform>Arquivos, %n arquivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Shared</source>
        <translation>Compartilhados</translation>
    </message>
    <message numerus="yes">
        <source>Shared, %n</source>
        <extracomment>A tab&apos;s name for screen readers: its label and how many rows it lists</extracomment>
        <translation>
            <numerusform>Compartilhados, %n item</numerusform>
            <numerusform>Compartilhados, %n itens</numerusform>
        </translation>
    </message>
    <message>
        <source>Drop to share with your paired phones</source>
        <translation>Solte para compartilhar com seus celulares pareados</translation>
    </message>
    <message>
        <source>Please select at least one file</source>
        <translation>Selecione pelo menos um arquivo</translation>
    </message>
</context>
<context>
    <name>MessagesView</name>
    <message>
        <source>Messages</source>
        <translation>Mensagens</translation>
    </message>
    <message>
        <source>No messages received</source>
        <translation>Nenhuma mensagem recebida</translation>
    </message>
    <message>
        <source>Messages from connected devices will appear here</source>
        <translation>As mensagens dos dispositivos conectados aparecerão aqui</translation>
    </message>
    <message>
        <source>Tap to open link</source>
        <translation>Toque para abrir o link</translation>
    </message>
    <message>
        <source>Copy message</source>
        <translation>Copiar mensagem</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>Abrir link</translation>
    </message>
    <message>
        <source>Clear Messages</source>
        <translation>Limpar mensagens</translation>
    </message>
    <message>
        <source>Are you sure you want to clear all messages?</source>
        <translation>Tem certeza de que deseja limpar todas as mensagens?</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>New message received</source>
        <translation>Nova mensagem recebida</translation>
    </message>
</context>
<context>
    <name>OfferDialog</name>
    <message>
        <source>Android: %1 needs to send files</source>
        <translation>Android: %1 quer enviar arquivos</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Limpar tudo</translation>
    </message>
    <message>
        <source>Reject All</source>
        <translation>Recusar tudo</translation>
    </message>
    <message>
        <source>Accept Selected</source>
        <translation>Aceitar seleção</translation>
    </message>
    <message>
        <source>Confirm Rejection</source>
        <translation>Confirmar recusa</translation>
    </message>
    <message>
        <source>Are you sure you want to reject all files?</source>
        <translation>Tem certeza de que deseja recusar todos os arquivos?</translation>
    </message>
    <message>
        <source>Confirm Selection</source>
        <translation>Confirmar seleção</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to accept %n selected files?</source>
        <translation>
            <numerusform>Tem certeza de que deseja aceitar o arquivo selecionado?</numerusform>
            <numerusform>Tem certeza de que deseja aceitar os %n arquivos selecionados?</numerusform>
        </translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceitar</translation>
    </message>
</context>
<context>
    <name>OfferRow</name>
    <message>
        <source>Select %1</source>
        <translation>Selecionar %1</translation>
    </message>
    <message>
        <source>Size: %1
Type: %2</source>
        <translation>Tamanho: %1
Tipo: %2</translation>
    </message>
    <message>
        <source>Accept %1</source>
        <translation>Aceitar %1</translation>
    </message>
    <message>
        <source>Reject %1</source>
        <translation>Recusar %1</translation>
    </message>
</context>
<context>
    <name>PreparingDialog</name>
    <message>
        <source>Preparing App Download</source>
        <translation>Preparando o download</translation>
    </message>
    <message>
        <source>Extracting APK file, please wait...</source>
        <translation>Extraindo o arquivo APK, aguarde...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Pelnor keeps running</source>
        <translation>O Pelnor continua em execução</translation>
    </message>
    <message>
        <source>It goes on receiving from phones. Quit it from the tray icon&apos;s menu.</source>
        <translation>Ele continua recebendo dos celulares. Encerre-o pelo menu do ícone na bandeja.</translation>
    </message>
    <message>
        <source>The history could not be read; a new one was started. The old file: %1</source>
        <translation>Não foi possível ler o histórico; um novo foi iniciado. O arquivo antigo: %1</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1 %2</source>
        <translation>Pelnor — recebendo %1 %2</translation>
    </message>
    <message>
        <source>Pelnor — receiving %1</source>
        <translation>Pelnor — recebendo %1</translation>
    </message>
    <message>
        <source>Pelnor — ready</source>
        <translation>Pelnor — pronto</translation>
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
        <translation>Nome</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renomear</translation>
    </message>
</context>
<context>
    <name>SendDialog</name>
    <message>
        <source>No Android app is included. Any phone can send from its browser:</source>
        <translation>Nenhum app Android incluído. Qualquer celular pode enviar pelo navegador:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>SendPanel</name>
    <message>
        <source>Send from any phone</source>
        <translation>Envie de qualquer celular</translation>
    </message>
    <message>
        <source>Scan the code with the phone&apos;s camera, or open this address in its browser. No app needed.</source>
        <translation>Escaneie o código com a câmera do celular ou abra este endereço no navegador. Não precisa de app.</translation>
    </message>
    <message>
        <source>This computer has no network connection a phone could reach. Connect it to the phone&apos;s Wi-Fi network.</source>
        <translation>Este computador não tem nenhuma conexão de rede que um celular alcance. Conecte-o à rede Wi-Fi do celular.</translation>
    </message>
</context>
<context>
    <name>SenderQuestionDialog</name>
    <message>
        <source>Decline</source>
        <translation>Recusar</translation>
    </message>
    <message>
        <source>Always accept from %1</source>
        <translation>Sempre aceitar de %1</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceitar</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Start Pelnor when you log in</source>
        <translation>Iniciar o Pelnor ao entrar na sessão</translation>
    </message>
    <message>
        <source>Keep receiving in the tray when the window is closed</source>
        <translation>Continuar recebendo na bandeja ao fechar a janela</translation>
    </message>
    <message>
        <source>Open links from phones automatically</source>
        <translation>Abrir links dos celulares automaticamente</translation>
    </message>
    <message>
        <source>When a phone that is not paired sends</source>
        <translation>Quando um celular não pareado enviar</translation>
    </message>
    <message>
        <source>Ask me</source>
        <translation>Perguntar</translation>
    </message>
    <message>
        <source>Receive everything</source>
        <translation>Receber tudo</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>Recusar</translation>
    </message>
    <message>
        <source>Received files go to</source>
        <translation>Os arquivos recebidos vão para</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Alterar…</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Changes to the folder, to links and to the language take effect when Pelnor next starts.</source>
        <translation>As mudanças de pasta, links e idioma valem a partir da próxima vez que o Pelnor iniciar.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Reiniciar agora</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>SharedView</name>
    <message>
        <source>Share Files…</source>
        <translation>Compartilhar arquivos…</translation>
    </message>
    <message>
        <source>Paste or type a text to share</source>
        <translation>Cole ou digite um texto para compartilhar</translation>
    </message>
    <message>
        <source>Text to share</source>
        <translation>Texto para compartilhar</translation>
    </message>
    <message>
        <source>Share Text</source>
        <translation>Compartilhar texto</translation>
    </message>
    <message>
        <source>Shared with phones</source>
        <translation>Compartilhado com os celulares</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Remover tudo</translation>
    </message>
    <message>
        <source>Nothing shared</source>
        <translation>Nada compartilhado</translation>
    </message>
    <message>
        <source>Files and texts you share here can be fetched by your paired phones from their send page.</source>
        <translation>Seus celulares pareados podem baixar os arquivos e textos compartilhados aqui pela página de envio.</translation>
    </message>
    <message>
        <source>Drop files onto the window to share them.</source>
        <translation>Arraste arquivos para a janela para compartilhá-los.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>Remover %1</translation>
    </message>
    <message>
        <source>Remove All Shared Items</source>
        <translation>Remover todos os itens compartilhados</translation>
    </message>
    <message>
        <source>Stop sharing every file and text? Phones can no longer fetch them; nothing is deleted.</source>
        <translation>Parar de compartilhar todos os arquivos e textos? Os celulares não poderão mais baixá-los; nada é excluído.</translation>
    </message>
</context>
<context>
    <name>StatusPanel</name>
    <message>
        <source>Server Running</source>
        <translation>Servidor ativo</translation>
    </message>
    <message>
        <source>Server Offline</source>
        <translation>Servidor parado</translation>
    </message>
    <message>
        <source>Your device is discoverable and ready to share files</source>
        <translation>Seu dispositivo está visível e pronto para compartilhar arquivos</translation>
    </message>
    <message>
        <source>Start server to begin file sharing</source>
        <translation>Inicie o servidor para compartilhar arquivos</translation>
    </message>
</context>
<context>
    <name>TopBar</name>
    <message>
        <source>Send from Phone</source>
        <translation>Enviar do celular</translation>
    </message>
    <message>
        <source>Get App</source>
        <translation>Baixar app</translation>
    </message>
    <message>
        <source>No App Needed</source>
        <translation>Sem app</translation>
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
        <translation>Configurações</translation>
    </message>
</context>
<context>
    <name>TransferPanel</name>
    <message>
        <source>Failed</source>
        <translation>Falhou</translation>
    </message>
    <message>
        <source>Sending %1 to %2</source>
        <translation>Enviando %1 para %2</translation>
    </message>
    <message>
        <source>Receiving File...</source>
        <translation>Recebendo arquivo...</translation>
    </message>
    <message>
        <source>To %1</source>
        <translation>Para %1</translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>De %1</translation>
    </message>
    <message>
        <source>Sending %1 to %2, %3</source>
        <translation>Enviando %1 para %2, %3</translation>
    </message>
    <message>
        <source>Receiving %1, %2</source>
        <translation>Recebendo %1, %2</translation>
    </message>
    <message>
        <source>Receiving file, %1</source>
        <translation>Recebendo arquivo, %1</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>Velocidade: %1</translation>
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
        <translation>Arquivo recebido: %1</translation>
    </message>
    <message>
        <source>Received message: %1</source>
        <translation>Mensagem recebida: %1</translation>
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
        <translation>hoje %1</translation>
    </message>
    <message>
        <source>yesterday %1</source>
        <translation>ontem %1</translation>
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
        <translation>Visto por último: %1, %2</translation>
    </message>
    <message>
        <source>Accepted %1</source>
        <translation>Aceito %1</translation>
    </message>
    <message>
        <source>%1 - Android Device</source>
        <translation>%1 - Dispositivo Android</translation>
    </message>
    <message>
        <source>%1… (%2 in all)</source>
        <extracomment>A long text&apos;s row: its start, then its whole size</extracomment>
        <translation>%1… (%2 no total)</translation>
    </message>
    <message>
        <source>Received file: %1 (%2)</source>
        <translation>Arquivo recebido: %1 (%2)</translation>
    </message>
    <message>
        <source>Not fetched yet</source>
        <translation>Ainda não baixado</translation>
    </message>
    <message>
        <source>Fetched once</source>
        <translation>Baixado uma vez</translation>
    </message>
    <message>
        <source>No longer there</source>
        <translation>Não existe mais</translation>
    </message>
    <message>
        <source>Changed since shared</source>
        <translation>Alterado desde o compartilhamento</translation>
    </message>
    <message numerus="yes">
        <source>Fetched %n times</source>
        <translation>
            <numerusform>Baixado %n vez</numerusform>
            <numerusform>Baixado %n vezes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::QtFrontend</name>
    <message numerus="yes">
        <source>Received call history: %n entries</source>
        <translation>
            <numerusform>Histórico de chamadas recebido: %n registro</numerusform>
            <numerusform>Histórico de chamadas recebido: %n registros</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenActions</name>
    <message>
        <source>Message copied to clipboard</source>
        <translation>Mensagem copiada para a área de transferência</translation>
    </message>
    <message>
        <source>Only the start of the message is kept; copied that</source>
        <translation>Só o início da mensagem foi mantido; ele foi copiado</translation>
    </message>
    <message>
        <source>Error opening file: %1</source>
        <translation>Erro ao abrir o arquivo: %1</translation>
    </message>
    <message>
        <source>Error sharing file: %1</source>
        <translation>Erro ao compartilhar o arquivo: %1</translation>
    </message>
    <message>
        <source>Error deleting file: %1</source>
        <translation>Erro ao excluir o arquivo: %1</translation>
    </message>
    <message>
        <source>File deleted successfully</source>
        <translation>Arquivo excluído</translation>
    </message>
    <message>
        <source>Share with Phones</source>
        <translation>Compartilhar com os celulares</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Erro: %1</translation>
    </message>
    <message>
        <source>APK file already in Downloads folder</source>
        <translation>O arquivo APK já está na pasta Downloads</translation>
    </message>
    <message>
        <source>Error extracting APK: %1</source>
        <translation>Erro ao extrair o APK: %1</translation>
    </message>
    <message>
        <source>APK file has been saved to your Downloads folder</source>
        <translation>O arquivo APK foi salvo na sua pasta Downloads</translation>
    </message>
    <message>
        <source>Not a file that can be shared: %1</source>
        <translation>Não é um arquivo que possa ser compartilhado: %1</translation>
    </message>
    <message numerus="yes">
        <source>Remove some shared items first: at most %n are shared at once.</source>
        <translation>
            <numerusform>Remova primeiro alguns itens compartilhados: no máximo %n item pode ser compartilhado por vez.</numerusform>
            <numerusform>Remova primeiro alguns itens compartilhados: no máximo %n itens podem ser compartilhados por vez.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no text to share.</source>
        <translation>Não há texto para compartilhar.</translation>
    </message>
    <message>
        <source>The text is too long to share: at most %1 KB.</source>
        <translation>O texto é longo demais para compartilhar: no máximo %1 KB.</translation>
    </message>
    <message numerus="yes">
        <source>%1 (and %n more not shared)</source>
        <extracomment>A refusal, then how many more of the items shared at once were refused too</extracomment>
        <translation>
            <numerusform>%1 (e mais %n não compartilhado)</numerusform>
            <numerusform>%1 (e mais %n não compartilhados)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pelnor::ScreenRequests</name>
    <message>
        <source>%1 wants to send a text</source>
        <translation>%1 quer enviar um texto</translation>
    </message>
    <message>
        <source>%1 wants to send its call history</source>
        <translation>%1 quer enviar seu histórico de chamadas</translation>
    </message>
    <message>
        <source>%1 wants to send files: %2</source>
        <translation>%1 quer enviar arquivos: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 wants to send files: %2 and %n more</source>
        <translation>
            <numerusform>%1 quer enviar arquivos: %2 e mais %n</numerusform>
            <numerusform>%1 quer enviar arquivos: %2 e mais %n</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 wants to send a file</source>
        <translation>%1 quer enviar um arquivo</translation>
    </message>
    <message>
        <source>%1 wants to send a file (%2)</source>
        <translation>%1 quer enviar um arquivo (%2)</translation>
    </message>
    <message>
        <source>%1 wants to send %2 (%3)</source>
        <translation>%1 quer enviar “%2” (%3)</translation>
    </message>
</context>
<context>
    <name>pelnor::Settings</name>
    <message>
        <source>System default</source>
        <translation>Padrão do sistema</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 não é uma pasta</translation>
    </message>
    <message>
        <source>Pelnor cannot write to %1</source>
        <translation>O Pelnor não consegue gravar em %1</translation>
    </message>
    <message>
        <source>Folder for Received Files</source>
        <translation>Pasta dos arquivos recebidos</translation>
    </message>
</context>
<context>
    <name>pelnor::Tray</name>
    <message>
        <source>Show Pelnor</source>
        <translation>Mostrar o Pelnor</translation>
    </message>
    <message>
        <source>Send from a Browser</source>
        <translation>Enviar por um navegador</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
</context>
</TS>
