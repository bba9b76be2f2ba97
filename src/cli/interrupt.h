// Ctrl-C: the first SIGINT only raises a flag, so that the running operation stops like the
// window's cancel button (the progress sink refuses to go on); a second one ends the program.
#pragma once

namespace vornadel::cli {

void InstallInterruptHandler();
bool Interrupted();

}  // namespace vornadel::cli
