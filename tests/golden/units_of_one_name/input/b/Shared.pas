{* The other one. }
unit Shared;
interface
const
  B = 2;
implementation
end.
