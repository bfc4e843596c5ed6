<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>About</name>
    <message>
        <source>About QUORVANE</source>
        <translation>À propos de QUORVANE</translation>
    </message>
    <message>
        <source>QUORVANE Version 1.0</source>
        <translation>QUORVANE version 1.0</translation>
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
        <translation>Application Windows QUORVANE</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>QUORVA Document</source>
        <translation>Document QUORVA</translation>
    </message>
    <message>
        <source>QUORVA Files (*.qvn)</source>
        <translation>Fichiers QUORVA (*.qvn)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>Credentials</name>
    <message>
        <source>Invalid username and/or password.</source>
        <translation>Nom d&apos;utilisateur et/ou mot de passe incorrects.</translation>
    </message>
    <message>
        <source>Password does not match the verification.</source>
        <translation>Le mot de passe ne correspond pas à la vérification.</translation>
    </message>
    <message>
        <source>Make sure that you remember the password! After the file is saved it can not be decrypted without the correct password.</source>
        <translation>Veillez à bien retenir le mot de passe&#xa0;! Une fois le fichier enregistré, il ne peut plus être déchiffré sans le bon mot de passe.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Entrer le mot de passe</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d&apos;utilisateur&#xa0;:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe&#xa0;:</translation>
    </message>
    <message>
        <source>Verify:</source>
        <translation>Vérification&#xa0;:</translation>
    </message>
    <message>
        <source>Default decryprion pasword</source>
        <translation>Mot de passe de déchiffrement par défaut</translation>
    </message>
    <message>
        <source>This password will be tried every time you open a Quorvane file. Upon failure you will be asked for alternative password.</source>
        <translation>Ce mot de passe sera essayé chaque fois que vous ouvrirez un fichier Quorvane. En cas d&apos;échec, un autre mot de passe vous sera demandé.</translation>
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
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Save Changes to %1?</source>
        <translation>Enregistrer les modifications de %1&#xa0;?</translation>
    </message>
    <message>
        <source>%1
This file has been changed by another program. Replace it?</source>
        <translation>%1
Ce fichier a été modifié par un autre programme. Voulez-vous le remplacer&#xa0;?</translation>
    </message>
    <message>
        <source>%1
A save of this file did not finish, and it may hold part of the new text. Put back its earlier content from %2?</source>
        <translation>%1
Un enregistrement de ce fichier ne s&apos;est pas terminé, et il peut contenir une partie du nouveau texte. Rétablir son contenu antérieur à partir de %2&#xa0;?</translation>
    </message>
    <message>
        <source>A save that did not finish kept the file&apos;s earlier content in %1.</source>
        <translation>Un enregistrement inachevé a conservé le contenu antérieur du fichier dans %1.</translation>
    </message>
    <message>
        <source>Failed to create empty document.</source>
        <translation>Impossible de créer un document vide.</translation>
    </message>
    <message>
        <source>Unexpected file format.</source>
        <translation>Format de fichier inattendu.</translation>
    </message>
    <message>
        <source>Destination disk drive is full.</source>
        <translation>Le disque de destination est plein.</translation>
    </message>
    <message>
        <source>Failed to open document.</source>
        <translation>Impossible d&apos;ouvrir le document.</translation>
    </message>
    <message>
        <source>Failed to save document.</source>
        <translation>Impossible d&apos;enregistrer le document.</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>unexpected end of file</source>
        <translation>fin de fichier inattendue</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>erreur d&apos;entrée/sortie</translation>
    </message>
    <message>
        <source>A document with strong encryption needs a password; it was not saved.</source>
        <translation>Un document à chiffrement fort exige un mot de passe&#xa0;; il n&apos;a pas été enregistré.</translation>
    </message>
    <message>
        <source>The text has characters or a length that a .qvn file cannot hold; the document stays sealed.</source>
        <translation>Le texte contient des caractères ou a une longueur qu&apos;un fichier .qvn ne peut pas contenir&#xa0;; le document reste scellé.</translation>
    </message>
    <message>
        <source>Please enter no more than %1 characters.</source>
        <translation>Veuillez entrer au plus %1 caractères.</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>File Open</source>
        <translation>Ouvrir un fichier</translation>
    </message>
    <message>
        <source>File Save As</source>
        <translation>Enregistrer le fichier sous</translation>
    </message>
    <message>
        <source>%1
This folder does not exist. Choose a folder that exists.</source>
        <translation>%1
Ce dossier n&apos;existe pas. Choisissez un dossier existant.</translation>
    </message>
</context>
<context>
    <name>FindReplace</name>
    <message>
        <source>Find</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Fi&amp;nd what:</source>
        <translation>&amp;Rechercher&#xa0;:</translation>
    </message>
    <message>
        <source>Re&amp;place with:</source>
        <translation>Remplacer p&amp;ar&#xa0;:</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>Respecter la &amp;casse</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation>Vers le &amp;haut</translation>
    </message>
    <message>
        <source>&amp;Down</source>
        <translation>Vers le &amp;bas</translation>
    </message>
    <message>
        <source>&amp;Find Next</source>
        <translation>&amp;Suivant</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>Rem&amp;placer</translation>
    </message>
    <message>
        <source>Replace &amp;All</source>
        <translation>Remplacer &amp;tout</translation>
    </message>
</context>
<context>
    <name>Login</name>
    <message>
        <source>Quorvane Login</source>
        <translation>Connexion Quorvane</translation>
    </message>
    <message>
        <source>You are currently logged in as:</source>
        <translation>Vous êtes actuellement connecté en tant que&#xa0;:</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Déconnexion</translation>
    </message>
    <message>
        <source>No session bus and no logind to watch: the login will not end when the session locks.</source>
        <translation>Ni bus de session ni logind à surveiller&#xa0;: la connexion ne prendra pas fin au verrouillage de la session.</translation>
    </message>
    <message>
        <source>Login mode could not start: %1.</source>
        <translation>Le mode connexion n&apos;a pas pu démarrer&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Login mode could not start: the login&apos;s time limits could not be set.</source>
        <translation>Le mode connexion n&apos;a pas pu démarrer&#xa0;: les limites de durée de la connexion n&apos;ont pas pu être fixées.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Toolbar</source>
        <translation>Barre d&apos;outils</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>MAJ</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>DEF</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Caps Lock</source>
        <translation>Verrouillage majuscules</translation>
    </message>
    <message>
        <source>Num Lock</source>
        <translation>Verrouillage numérique</translation>
    </message>
    <message>
        <source>Scroll Lock</source>
        <translation>Arrêt défilement</translation>
    </message>
    <message>
        <source>More Buttons</source>
        <translation>Autres boutons</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>&amp;Rechercher</translation>
    </message>
    <message>
        <source>Se&amp;curity</source>
        <translation>&amp;Sécurité</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Aid&amp;e</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>Fichier récent</translation>
    </message>
    <message>
        <source>&amp;New	Ctrl+N</source>
        <translation>&amp;Nouveau	Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>&amp;Ouvrir...	Ctrl+O</translation>
    </message>
    <message>
        <source>&amp;Save	Ctrl+S</source>
        <translation>&amp;Enregistrer	Ctrl+S</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Enregistrer &amp;sous...</translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>&amp;Imprimer...	Ctrl+P</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>&amp;Aperçu avant impression</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>&amp;Configuration de l&apos;impression...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>&amp;Annuler	Ctrl+Z</translation>
    </message>
    <message>
        <source>Cu&amp;t	Ctrl+X</source>
        <translation>&amp;Couper	Ctrl+X</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>Co&amp;pier	Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Paste	Ctrl+V</source>
        <translation>C&amp;oller	Ctrl+V</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Tout sélectionner</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Rechercher...</translation>
    </message>
    <message>
        <source>Find &amp;Next	F3</source>
        <translation>Rechercher le &amp;suivant	F3</translation>
    </message>
    <message>
        <source>&amp;Replace...</source>
        <translation>R&amp;emplacer...</translation>
    </message>
    <message>
        <source>Set &amp;Password...</source>
        <translation>Définir le &amp;mot de passe...</translation>
    </message>
    <message>
        <source>&amp;Strong Encryption</source>
        <translation>Chiffrement &amp;fort</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Barre d&apos;outils</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>Barre d&apos;é&amp;tat</translation>
    </message>
    <message>
        <source>&amp;About QUORVANE...</source>
        <translation>À &amp;propos de QUORVANE...</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>Printing</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>Printing %1
on %2
Now printing page %3 of %4</source>
        <translation>Impression de %1
sur %2
Impression de la page %3 sur %4</translation>
    </message>
    <message>
        <source>The document could not be printed.</source>
        <translation>Le document n&apos;a pas pu être imprimé.</translation>
    </message>
    <message>
        <source>Printing is not available: %1.</source>
        <translation>L&apos;impression n&apos;est pas disponible&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Aperçu avant impression</translation>
    </message>
    <message>
        <source>Print Setup</source>
        <translation>Configuration de l&apos;impression</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Create a new document</source>
        <translation>Crée un nouveau document</translation>
    </message>
    <message>
        <source>Open an existing document</source>
        <translation>Ouvre un document existant</translation>
    </message>
    <message>
        <source>Save the active document</source>
        <translation>Enregistre le document actif</translation>
    </message>
    <message>
        <source>Save the active document with a new name</source>
        <translation>Enregistre le document actif sous un nouveau nom</translation>
    </message>
    <message>
        <source>Print the active document</source>
        <translation>Imprime le document actif</translation>
    </message>
    <message>
        <source>Display full pages</source>
        <translation>Affiche des pages entières</translation>
    </message>
    <message>
        <source>Change the printer and printing options</source>
        <translation>Modifie l&apos;imprimante et les options d&apos;impression</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>Ouvre ce document</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents</source>
        <translation>Quitte l&apos;application&#xa0;; propose d&apos;enregistrer les documents</translation>
    </message>
    <message>
        <source>Undo the last action</source>
        <translation>Annule la dernière action</translation>
    </message>
    <message>
        <source>Cut the selection and put it on the Clipboard</source>
        <translation>Coupe la sélection et la place dans le Presse-papiers</translation>
    </message>
    <message>
        <source>Copy the selection and put it on the Clipboard</source>
        <translation>Copie la sélection et la place dans le Presse-papiers</translation>
    </message>
    <message>
        <source>Insert Clipboard contents</source>
        <translation>Insère le contenu du Presse-papiers</translation>
    </message>
    <message>
        <source>Select the entire document</source>
        <translation>Sélectionne tout le document</translation>
    </message>
    <message>
        <source>Erase the selection</source>
        <translation>Efface la sélection</translation>
    </message>
    <message>
        <source>Find the specified text</source>
        <translation>Recherche le texte spécifié</translation>
    </message>
    <message>
        <source>Repeat the last action</source>
        <translation>Répète la dernière action</translation>
    </message>
    <message>
        <source>Replace specific text with different text</source>
        <translation>Remplace un texte donné par un autre texte</translation>
    </message>
    <message>
        <source>Select password</source>
        <translation>Définit le mot de passe</translation>
    </message>
    <message>
        <source>Encipher with a strong cipher; such files open only in this version or later</source>
        <translation>Chiffre avec un algorithme fort&#xa0;; ces fichiers ne s&apos;ouvrent que dans cette version ou une version ultérieure</translation>
    </message>
    <message>
        <source>Show or hide the toolbar</source>
        <translation>Affiche ou masque la barre d&apos;outils</translation>
    </message>
    <message>
        <source>Show or hide the status bar</source>
        <translation>Affiche ou masque la barre d&apos;état</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>Affiche les informations sur le programme, le numéro de version et le copyright</translation>
    </message>
</context>
<context>
    <name>Qvn</name>
    <message>
        <source>Type the text; end it with Ctrl-D on a line of its own.</source>
        <translation>Tapez le texte&#xa0;; terminez-le par Ctrl-D sur une ligne à part.</translation>
    </message>
    <message>
        <source>(see qvn --help)</source>
        <translation>(voir qvn --help)</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>aucune commande indiquée</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>commande inconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>option inconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 demande une valeur</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 ne prend pas de valeur</translation>
    </message>
    <message>
        <source>%1 takes no %2</source>
        <translation>%1 n&apos;accepte pas l&apos;option %2</translation>
    </message>
    <message>
        <source>%1 needs a FILE</source>
        <translation>%1 demande un FICHIER</translation>
    </message>
    <message>
        <source>%1 needs a FILE, not an empty name</source>
        <translation>%1 demande un FICHIER, pas un nom vide</translation>
    </message>
    <message>
        <source>%1: unexpected argument &apos;%2&apos;</source>
        <translation>%1&#xa0;: argument inattendu «&#xa0;%2&#xa0;»</translation>
    </message>
    <message>
        <source>help: unknown command &apos;%1&apos;</source>
        <translation>help&#xa0;: commande inconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>%1 needs a descriptor number, not &apos;%2&apos;</source>
        <translation>%1 demande un numéro de descripteur, pas «&#xa0;%2&#xa0;»</translation>
    </message>
    <message>
        <source>%1 %2: no such descriptor</source>
        <translation>%1 %2&#xa0;: descripteur inexistant</translation>
    </message>
    <message>
        <source>%1 needs a number of minutes, not &apos;%2&apos;</source>
        <translation>%1 demande un nombre de minutes, pas «&#xa0;%2&#xa0;»</translation>
    </message>
    <message>
        <source>%1 %2: more than a year</source>
        <translation>%1 %2&#xa0;: plus d&apos;un an</translation>
    </message>
    <message>
        <source>%1: --utf8 and --bytes exclude each other</source>
        <translation>%1&#xa0;: --utf8 et --bytes s&apos;excluent l&apos;un l&apos;autre</translation>
    </message>
    <message>
        <source>write reads the text from standard input, so --password-fd cannot be 0</source>
        <translation>write lit le texte sur l&apos;entrée standard, --password-fd ne peut donc pas être 0</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>entrée standard</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>sortie standard</translation>
    </message>
    <message>
        <source>standard error</source>
        <translation>sortie d&apos;erreur standard</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>avertissement&#xa0;: %1</translation>
    </message>
    <message>
        <source>a save of this file did not finish, and it may hold part of the new text; its earlier content is in %1</source>
        <translation>un enregistrement de ce fichier ne s&apos;est pas terminé, et il peut contenir une partie du nouveau texte&#xa0;; son contenu antérieur se trouve dans %1</translation>
    </message>
    <message>
        <source>%1; nothing was written</source>
        <translation>%1&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>%1; the file holds the new content, but the save did not finish</source>
        <translation>%1&#xa0;; le fichier contient le nouveau contenu, mais l&apos;enregistrement ne s&apos;est pas terminé</translation>
    </message>
    <message>
        <source>a sealed file needs a password; nothing was written</source>
        <translation>un fichier scellé demande un mot de passe&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>a sealed file needs a password; give the file one with qvn passwd first; nothing was written</source>
        <translation>un fichier scellé demande un mot de passe&#xa0;; donnez-en d&apos;abord un au fichier avec qvn passwd&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>line %1: Windows-1252 has no character %2, which a .qvn file cannot hold; nothing was written</source>
        <translation>ligne %1&#xa0;: Windows-1252 n&apos;a pas le caractère %2, qu&apos;un fichier .qvn ne peut donc pas contenir&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>the text is %1 bytes in Windows-1252, more than the %2 a .qvn file holds; nothing was written</source>
        <translation>le texte fait %1 octets en Windows-1252, plus que les %2 que peut contenir un fichier .qvn&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>the text has more than the %1 bytes a document holds; nothing was written</source>
        <translation>le texte dépasse les %1 octets que peut contenir un document&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>the text has more than the %1 bytes a sealed document holds; nothing was written</source>
        <translation>le texte dépasse les %1 octets que peut contenir un document scellé&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>standard input is not UTF-8 text; nothing was written</source>
        <translation>l&apos;entrée standard n&apos;est pas du texte UTF-8&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>line %1: the input is not valid UTF-8; nothing was written</source>
        <translation>ligne %1&#xa0;: l&apos;entrée n&apos;est pas de l&apos;UTF-8 valide&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>line %1: Windows-1252 has no character %2; nothing was written</source>
        <translation>ligne %1&#xa0;: Windows-1252 n&apos;a pas le caractère %2&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>the name is not valid text in this locale</source>
        <translation>le nom n&apos;est pas un texte valide dans les paramètres régionaux actuels</translation>
    </message>
    <message>
        <source>Windows-1252 has no character %1</source>
        <translation>Windows-1252 n&apos;a pas le caractère %1</translation>
    </message>
    <message>
        <source>the password holds a character that Windows-1252 lacks</source>
        <translation>le mot de passe contient un caractère absent de Windows-1252</translation>
    </message>
    <message>
        <source>password: %1</source>
        <translation>mot de passe&#xa0;: %1</translation>
    </message>
    <message>
        <source>the file&apos;s user name has more than %1 characters; give one with --user</source>
        <translation>le nom d&apos;utilisateur du fichier a plus de %1 caractères&#xa0;; indiquez-en un avec --user</translation>
    </message>
    <message>
        <source>Enter password for %1</source>
        <translation>Entrer le mot de passe de %1</translation>
    </message>
    <message>
        <source>a password is needed and there is no terminal to ask for it; give it with %1 N</source>
        <translation>un mot de passe est nécessaire et aucun terminal ne permet de le demander&#xa0;; indiquez-le avec %1 N</translation>
    </message>
    <message>
        <source>a new password is needed and there is no terminal to ask for it; give it with %1 N</source>
        <translation>un nouveau mot de passe est nécessaire et aucun terminal ne permet de le demander&#xa0;; indiquez-le avec %1 N</translation>
    </message>
    <message>
        <source>no password given; nothing was written</source>
        <translation>aucun mot de passe indiqué&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>no password given; nothing is held</source>
        <translation>aucun mot de passe indiqué&#xa0;; rien n&apos;est conservé</translation>
    </message>
    <message>
        <source>%1; nothing is held</source>
        <translation>%1&#xa0;; rien n&apos;est conservé</translation>
    </message>
    <message>
        <source>the pair&apos;s time limits could not be set; nothing is held</source>
        <translation>les limites de temps du nom et du mot de passe n&apos;ont pas pu être fixées&#xa0;; rien n&apos;est conservé</translation>
    </message>
    <message>
        <source>(end standard input or interrupt to log out)</source>
        <translation>(terminez l&apos;entrée standard ou interrompez pour vous déconnecter)</translation>
    </message>
    <message>
        <source>Logged out: the login&apos;s time ran out.</source>
        <translation>Déconnecté&#xa0;: le temps de la connexion est écoulé.</translation>
    </message>
    <message>
        <source>Logged out: the session was locked.</source>
        <translation>Déconnecté&#xa0;: la session a été verrouillée.</translation>
    </message>
</context>
<context>
    <name>Recovery</name>
    <message>
        <source>Unsaved changes cannot be kept for recovery: %1.</source>
        <translation>Les modifications non enregistrées ne peuvent pas être conservées pour une récupération&#xa0;: %1.</translation>
    </message>
    <message>
        <source>%1
This document has changes that were not saved when the editor last ended (%2). Recover them?</source>
        <translation>%1
Ce document comporte des modifications qui n&apos;étaient pas enregistrées lors de la dernière fermeture de l&apos;éditeur (%2). Les récupérer&#xa0;?</translation>
    </message>
    <message>
        <source>A recovery copy of this document could not be opened; it is kept as %1.</source>
        <translation>Une copie de récupération de ce document n&apos;a pas pu être ouverte&#xa0;; elle est conservée sous le nom %1.</translation>
    </message>
</context>
</TS>
