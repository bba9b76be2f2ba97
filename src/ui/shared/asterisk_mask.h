// Answer fields show "*" for every character while they are masked, whatever mask character the
// style would draw ("●" in most of them).
#pragma once

class QLineEdit;

namespace vornadel {

// Sets the mask character of edit; masking itself stays with its echo mode.
void MaskWithAsterisks(QLineEdit* edit);

}  // namespace vornadel
