#pragma once

class QWidget;

namespace admin {

// "Yedekle": the signed-in company's database and the registry backed up into a folder the user
// picks (the administrator right is the menu's to check), verified, with a progress bar while it runs and a
// message naming the files and their sizes. How each went is recorded beside the backups as the
// automatic backup records it, so a failure in the automatic backups' folder is said at the next sign-in.
void backupSignedInCompany(QWidget* parent);

} // namespace admin
