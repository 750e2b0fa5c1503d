#pragma once

// The skinned controls' sizes are given at 96 DPI.

class CDC;

// `size` scaled to the context's vertical resolution; unscaled without a context.
int ScaledToScreen(int size, CDC* dc);
