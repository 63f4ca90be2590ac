unit Latin;
interface
{* Café au lait. }
const X = 1;
implementation
end.
