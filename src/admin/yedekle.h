#pragma once

class QWidget;

namespace admin {

// "Yedekle": the signed-in company's database and the registry backed up into a folder the user
// picks (the administrator right is the menu's to check), verified, with a progress bar while it runs and a
// message naming the files and their sizes.
void backupSignedInCompany(QWidget* parent);

} // namespace admin
