unit Only;
interface
const Single = 1;
implementation
end.
