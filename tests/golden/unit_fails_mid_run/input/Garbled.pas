unit Garbled
interface
implementation
end.
