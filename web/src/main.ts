// Page entry.
document.documentElement.dataset.pelkoBooted = "true";
