import "../styles/main.css";
document.documentElement.dataset.pelkoBooted = "true";
