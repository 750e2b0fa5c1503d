#pragma once

// A partner's logo shown instead of the product's: the file "CustomLogo" in the program's folder.

bool CustomLogoExists();
