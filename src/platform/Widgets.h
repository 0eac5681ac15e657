#pragma once
// Every widget of the UI toolkit.

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Layout.h"
#include "platform/Listeners.h"
#include "platform/ScrollList.h"
#include "platform/Selectable.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "platform/ToggleGroup.h"
